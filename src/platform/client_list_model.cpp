/*
 * Presents the roster as a flat four-column table of display strings. The constructor makes the
 * model the roster's listener and the destructor unregisters it. The roster's paired before/after
 * callbacks map one to one onto Qt's begin/end calls for inserts, moves, removals and resets, so
 * views see each change bracketed.
 */
#include "platform/client_list_model.h"

#include "platform/text_codec.h"

namespace pallidor {

ClientListModel::ClientListModel(ClientRoster& roster, QObject* parent)
    : QAbstractTableModel(parent), roster_(roster) {
    roster_.setListener(this);
}

ClientListModel::~ClientListModel() {
    roster_.setListener(nullptr);
}

int ClientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : roster_.rowCount();
}

int ClientListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
    // Only display text is served; checkIndex rejects invalid indexes and those of other models.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const ClientEntry& entry = roster_.row(index.row());
    switch (index.column()) {
        case IpColumn:
            return fromWire(entry.ip);
        case ComputerNameColumn:
            return fromWire(entry.computerName);
        case UserNameColumn:
            return fromWire(entry.userName);
        // The locked column, and any column past the known ones, shows the entry's locked field.
        default:
            return fromWire(entry.locked);
    }
}

QVariant ClientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and roles other than display get no text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case IpColumn:
            return QStringLiteral("IP");
        case ComputerNameColumn:
            return QStringLiteral("Computername");
        case UserNameColumn:
            return QStringLiteral("Benutzername");
        case LockedColumn:
            return QStringLiteral("Gesperrt");
        default:
            return {};
    }
}

Qt::ItemFlags ClientListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void ClientListModel::rowAboutToBeInserted(int row) {
    beginInsertRows({}, row, row);
}

void ClientListModel::rowInserted() {
    endInsertRows();
}

// Moving row 2 down to 5 passes 6 as the destination; moving row 5 up to 2 passes 2.
void ClientListModel::rowAboutToBeMoved(int from, int to) {
    // Qt names the row before which the moved row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void ClientListModel::rowMoved() {
    endMoveRows();
}

void ClientListModel::rowChanged(int row) {
    // The whole row is reported changed, from the first column to the last.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole});
}

void ClientListModel::rowAboutToBeRemoved(int row) {
    beginRemoveRows({}, row, row);
}

void ClientListModel::rowRemoved() {
    endRemoveRows();
}

void ClientListModel::aboutToReset() {
    beginResetModel();
}

void ClientListModel::resetDone() {
    endResetModel();
}

}  // namespace pallidor
