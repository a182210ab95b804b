/*
 * Builds the configuration dialog's page of invisible computers and users, and serves as the
 * InvisibleView through which InvisibleLists reads and changes those lists. The page holds two
 * identical groups, each a list with add and delete buttons. bindHandlers routes the buttons'
 * clicks to InvisibleLists. Each view call takes an InvisibleList value that picks which of the
 * two list widgets it acts on, and entries pass through the wire text conversion in both
 * directions.
 */
#include "ui/admin/konfig_invisible_page.h"

#include <QBoxLayout>
#include <QGroupBox>

#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"
#include "ui/admin/konfig_widgets.h"

namespace pallidor {

KonfigInvisiblePage::KonfigInvisiblePage() {
    setObjectName(QStringLiteral("tbsPriv"));
    // Builds one group and writes the new widgets into the caller's member pointers by reference,
    // so all six members are set by the time the constructor returns. Each widget also receives
    // the given object name.
    const auto group = [this](const QString& caption, const char* name, QListWidget*& list,
                              const char* listName, QPushButton*& add, const char* addName,
                              QPushButton*& del, const char* delName) {
        auto* box = named(new QGroupBox(caption, this), name);
        list = named(new QListWidget(box), listName);
        // Single selection, so selected reports at most one row.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        add = named(new QPushButton(QStringLiteral("Hinzufügen"), box), addName);
        del = named(new QPushButton(QStringLiteral("Löschen"), box), delName);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(del);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(list);
        layout->addLayout(buttons);
        return box;
    };
    auto* lists = new QHBoxLayout;
    lists->addWidget(group(QStringLiteral("unsichtbare PCs"), "grpInvPC", lstInvPC, "lstInvPC",
                           cmdPCAdd, "cmdPCAdd", cmdPCDel, "cmdPCDel"));
    lists->addWidget(group(QStringLiteral("unsichtbare Benutzer"), "grpInvUser", lstInvUser,
                           "lstInvUser", cmdUserAdd, "cmdUserAdd", cmdUserDel, "cmdUserDel"));
    auto* layout = new QVBoxLayout(this);
    // The note stands above both groups and spans the page.
    layout->addWidget(wrappedLabel(
        QStringLiteral("Die PCs und Benutzernamen, die sie hier eingeben, werden im "
                       "Lehrerinterface nicht mehr angezeigt. Somit können Sie verhindern, "
                       "dass Lehrer die Administratoren sperren können. Sobald sich am "
                       "Lehrerinterface jedoch ein Administrator anmeldet, sieht alle PCs"),
        "Label7", this));
    layout->addLayout(lists);
}

// The handlers capture invisible by reference, so it must outlive the page. The page is passed as
// the connection's context object.
void KonfigInvisiblePage::bindHandlers(InvisibleLists& invisible) {
    connectGuarded(cmdPCAdd, &QPushButton::clicked, this,
                   [&invisible] { invisible.cmdPCAddClick(); });
    connectGuarded(cmdPCDel, &QPushButton::clicked, this,
                   [&invisible] { invisible.cmdPCDelClick(); });
    connectGuarded(cmdUserAdd, &QPushButton::clicked, this,
                   [&invisible] { invisible.cmdUserAddClick(); });
    connectGuarded(cmdUserDel, &QPushButton::clicked, this,
                   [&invisible] { invisible.cmdUserDelClick(); });
}

QListWidget* KonfigInvisiblePage::invisibleList(InvisibleList list) const {
    // Every value other than Users maps to the computer list.
    return list == InvisibleList::Users ? lstInvUser : lstInvPC;
}

std::vector<std::string> KonfigInvisiblePage::entries(InvisibleList list) const {
    return listRows(invisibleList(list));
}

void KonfigInvisiblePage::setEntries(InvisibleList list, const std::vector<std::string>& entries) {
    setListRows(invisibleList(list), entries);
}

void KonfigInvisiblePage::append(InvisibleList list, const std::string& entry) {
    // The new entry goes to the end of the list without any check for an existing duplicate.
    invisibleList(list)->addItem(fromWire(entry));
}

int KonfigInvisiblePage::selected(InvisibleList list) const {
    return selectedListRow(invisibleList(list));
}

// The index is meant to be the one selected returns for the same list.
void KonfigInvisiblePage::remove(InvisibleList list, int index) {
    removeListRow(invisibleList(list), index);
}

}  // namespace pallidor
