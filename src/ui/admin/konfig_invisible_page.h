/*
 * Declares the invisible-lists page: its widgets stay public so the constructor can set them,
 * while the InvisibleView overrides are private and reached only through that base.
 */
#pragma once
// The configuration dialog's page of invisible computers and users.

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/admin/invisible_lists.h"

namespace pallidor {

class KonfigInvisiblePage : public QWidget, public InvisibleView {
    Q_OBJECT
public:
    KonfigInvisiblePage();

    void bindHandlers(InvisibleLists& invisible);

    // Set by the constructor and owned by their group boxes through Qt's parent chain, not by the
    // page's members.
    QListWidget* lstInvPC;
    QPushButton* cmdPCAdd;
    QPushButton* cmdPCDel;
    QListWidget* lstInvUser;
    QPushButton* cmdUserAdd;
    QPushButton* cmdUserDel;

private:
    QListWidget* invisibleList(InvisibleList list) const;
    std::vector<std::string> entries(InvisibleList list) const override;
    void setEntries(InvisibleList list, const std::vector<std::string>& entries) override;
    void append(InvisibleList list, const std::string& entry) override;
    int selected(InvisibleList list) const override;
    void remove(InvisibleList list, int index) override;
};

}  // namespace pallidor
