#include "platform/widgets/client_list_model.h"

#include <algorithm>
#include <utility>

#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

// About a frame at 60 Hz: how long gathered rows wait while a hold lasts, and how far apart
// reports of changed rows are.
constexpr int kFrameMs = 16;

// Calls `report(first, last)` for each run of adjacent rows among `rows`, in order.
template <class Report>
void forEachRun(std::vector<int>& rows, Report report) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = first;
        while (last + 1 != rows.end() && *(last + 1) == *last + 1) {
            ++last;
        }
        report(*first, *last);
        first = last + 1;
    }
}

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
    if (parent.isValid()) {
        return 0;
    }
    return layoutChanging_ ? static_cast<int>(shownKeys_.size()) : roster_.rowCount();
}

int ClientListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const int row = rosterRow(index.row());
    if (row < 0) {
        return {};
    }
    const ClientEntry& entry = roster_.row(row);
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
    if (holds_++ == 0) {
        held_.start();
    }
}

void ClientListModel::releaseChanges() {
    --holds_;
    // What passes that follow each other closely gather waits for the frame: the view then
    // lays out and paints at most at the screen's rate, however few lines each read brings.
    // A pass that lasted a frame has nothing close before it to wait for.
    if (!reported_.isValid() || reported_.elapsed() >= kFrameMs || held_.elapsed() >= kFrameMs) {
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

void ClientListModel::keepSelection(QItemSelectionModel& selection) {
    selection_ = &selection;
    connect(&selection, &QItemSelectionModel::selectionChanged, this,
            [this] { selectedWhileChanging_ = selectedWhileChanging_ || layoutChanging_; });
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
    if (selection_ != nullptr) {
        selection_->select(QItemSelection(), QItemSelectionModel::Select);
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    roster_.keys().copyTo(shownKeys_);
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
    reported_.start();
    forEachRun(changedRows_, [this](int first, int last) {
        Q_EMIT dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::DisplayRole});
    });
    changedRows_.clear();
}

void ClientListModel::reportLayout() {
    // A selection model carries the selection it had when the layout change opened and puts
    // it back when the change ends: one made meanwhile is carried here and put back after.
    std::vector<QPersistentModelIndex> selected;
    if (selectedWhileChanging_ && selection_ != nullptr) {
        const QModelIndexList rows = selection_->selectedRows();
        selected.assign(rows.begin(), rows.end());
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& shown : from) {
        const int row = rosterRow(shown.row());
        to.append(row < 0 ? QModelIndex() : createIndex(row, shown.column()));
    }
    changePersistentIndexList(from, to);
    reported_.start();
    layoutChanging_ = false;
    shownKeys_.clear();
    removedKeys_.clear();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (std::exchange(selectedWhileChanging_, false) && selection_ != nullptr) {
        selection_->select(runsOf(selected), QItemSelectionModel::ClearAndSelect);
    }
}

QItemSelection ClientListModel::runsOf(const std::vector<QPersistentModelIndex>& selected) const {
    std::vector<int> rows;
    for (const QPersistentModelIndex& index : selected) {
        if (index.isValid()) {
            rows.push_back(index.row());
        }
    }
    QItemSelection runs;
    forEachRun(rows, [&](int first, int last) {
        runs.select(index(first, 0), index(last, ColumnCount - 1));
    });
    return runs;
}

void ClientListModel::rowAboutToBeInserted(int row) {
    if (holds_ > 0 || layoutChanging_) {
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
    if (holds_ > 0 || layoutChanging_) {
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
    if (holds_ > 0 || layoutChanging_) {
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
