#pragma once
// The client list as the list view shows it: one row per computer, in the roster's order.
// An item model: Qt, but no widgets.

#include <QAbstractTableModel>
#include <QTimer>

#include "core/classroom/client_roster.h"

namespace pallidor {

// The roster's listener; an observer may stand between them and pass every report on.
class ClientListModel final : public QAbstractTableModel, public RosterListener {
    Q_OBJECT

public:
    enum Column { IpColumn, ComputerNameColumn, UserNameColumn, LockedColumn, ColumnCount };

    explicit ClientListModel(const ClientRoster& roster, QObject* parent = nullptr);
    ~ClientListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // While held (holds nest), changed rows are gathered and reported as one range: at every
    // release, a frame after the first of them while the hold lasts, and before rows are
    // inserted, moved or removed. A burst of lines then costs the view one search and one
    // paint, not one of each per line.
    void holdChanges();
    void releaseChanges();

private:
    void rowAboutToBeInserted(int row) override;
    void rowInserted() override;
    void rowAboutToBeMoved(int from, int to) override;
    void rowMoved() override;
    void rowChanged(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved() override;
    void aboutToReset() override;
    void resetDone() override;
    // Reports the gathered rows, if any.
    void reportChanges();

    const ClientRoster& roster_;
    int holds_ = 0;
    int firstChanged_ = -1;  // the gathered rows, -1 for none
    int lastChanged_ = -1;
    QTimer reportTimer_;  // runs while rows are gathered
};

}  // namespace pallidor
