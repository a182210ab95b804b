#include "platform/widgets/client_list_model.h"

#include <algorithm>

#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

// About a frame at 60 Hz: how long gathered rows wait while a hold lasts, and how far apart
// reports of changed rows are.
constexpr int kFrameMs = 16;

}  // namespace

ClientListModel::ClientListModel(const ClientRoster& roster, QObject* parent)
    : QAbstractTableModel(parent), roster_(roster) {
    reportTimer_.setSingleShot(true);
    reportTimer_.setInterval(kFrameMs);
    connect(&reportTimer_, &QTimer::timeout, this, [this] { reportChanges(); });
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
        default:
            return fromWire(entry.locked);
    }
}

QVariant ClientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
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

void ClientListModel::holdChanges() {
    ++holds_;
}

void ClientListModel::releaseChanges() {
    --holds_;
    // Changed rows keep waiting for the frame while passes follow each other closely: the
    // view then paints at most at the screen's rate. Rows that shift go out at once.
    if (layoutChanging_ || !rowsReported_.isValid() || rowsReported_.elapsed() >= kFrameMs) {
        reportChanges();
    }
}

int ClientListModel::rosterRow(int row) const {
    if (!layoutChanging_) {
        return row;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= shownKeys_.size()) {
        return -1;
    }
    const ClientRoster::RowKey key = shownKeys_[static_cast<std::size_t>(row)];
    return removedKeys_.contains(key) ? -1 : roster_.indexOfKey(key);
}

void ClientListModel::gathered() {
    if (!reportTimer_.isActive()) {
        reportTimer_.start();
    }
}

void ClientListModel::gatherRows() {
    if (layoutChanging_) {
        return;
    }
    // The layout change shows every row anew, the changed ones with them.
    changedRows_.clear();
    Q_EMIT rowsAboutToBeGathered();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    shownKeys_.assign(roster_.keys().begin(), roster_.keys().end());
    layoutChanging_ = true;
    gathered();
}

void ClientListModel::reportChanges() {
    reportTimer_.stop();
    if (layoutChanging_) {
        reportLayout();
    } else {
        reportChangedRows();
    }
}

// One report per run of adjacent rows: the view then visits the changed rows, not every row
// between the first and the last.
void ClientListModel::reportChangedRows() {
    if (changedRows_.empty()) {
        return;
    }
    rowsReported_.start();
    std::sort(changedRows_.begin(), changedRows_.end());
    changedRows_.erase(std::unique(changedRows_.begin(), changedRows_.end()), changedRows_.end());
    for (auto first = changedRows_.begin(); first != changedRows_.end();) {
        auto last = first;
        while (last + 1 != changedRows_.end() && *(last + 1) == *last + 1) {
            ++last;
        }
        Q_EMIT dataChanged(index(*first, 0), index(*last, ColumnCount - 1), {Qt::DisplayRole});
        first = last + 1;
    }
    changedRows_.clear();
}

void ClientListModel::reportLayout() {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& shown : from) {
        const int row = rosterRow(shown.row());
        to.append(row < 0 ? QModelIndex() : index(row, shown.column()));
    }
    changePersistentIndexList(from, to);
    layoutChanging_ = false;
    shownKeys_.clear();
    removedKeys_.clear();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ClientListModel::rowAboutToBeInserted(int row) {
    if (holds_ > 0) {
        gatherRows();
        return;
    }
    reportChangedRows();  // before the rows shift under them
    beginInsertRows({}, row, row);
}

void ClientListModel::rowInserted() {
    if (!layoutChanging_) {
        endInsertRows();
    }
}

void ClientListModel::rowAboutToBeMoved(int from, int to) {
    if (holds_ > 0) {
        gatherRows();
        return;
    }
    reportChangedRows();  // before the rows shift under them
    // Qt names the row before which the moved row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void ClientListModel::rowMoved() {
    if (!layoutChanging_) {
        endMoveRows();
    }
}

void ClientListModel::rowChanged(int row) {
    if (layoutChanging_) {
        return;
    }
    if (holds_ == 0) {
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole});
        return;
    }
    changedRows_.push_back(row);
    gathered();
}

void ClientListModel::rowAboutToBeRemoved(int row) {
    if (holds_ > 0) {
        gatherRows();
        removedKeys_.insert(roster_.keyAt(row));
        return;
    }
    reportChangedRows();  // before the rows shift under them
    beginRemoveRows({}, row, row);
}

void ClientListModel::rowRemoved() {
    if (!layoutChanging_) {
        endRemoveRows();
    }
}

void ClientListModel::aboutToReset() {
    // The reset shows every row anew; an open layout change ends first, as its listeners
    // expect.
    reportTimer_.stop();
    if (layoutChanging_) {
        reportLayout();
    }
    changedRows_.clear();
    beginResetModel();
}

void ClientListModel::resetDone() {
    endResetModel();
}

}  // namespace pallidor
