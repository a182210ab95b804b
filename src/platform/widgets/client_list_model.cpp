#include "platform/widgets/client_list_model.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

// About a frame at 60 Hz: how long gathered rows wait while a hold lasts.
constexpr std::chrono::milliseconds kReportInterval{16};

}  // namespace

ClientListModel::ClientListModel(const ClientRoster& roster, QObject* parent)
    : QAbstractTableModel(parent), roster_(roster) {
    reportTimer_.setSingleShot(true);
    reportTimer_.setInterval(kReportInterval);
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
    reportChanges();
}

void ClientListModel::reportChanges() {
    reportTimer_.stop();
    if (firstChanged_ < 0) {
        return;
    }
    const int first = std::exchange(firstChanged_, -1);
    const int last = std::exchange(lastChanged_, -1);
    Q_EMIT dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::DisplayRole});
}

// The gathered rows are reported before the rows shift under them.
void ClientListModel::rowAboutToBeInserted(int row) {
    reportChanges();
    beginInsertRows({}, row, row);
}

void ClientListModel::rowInserted() {
    endInsertRows();
}

void ClientListModel::rowAboutToBeMoved(int from, int to) {
    reportChanges();
    // Qt names the row before which the moved row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void ClientListModel::rowMoved() {
    endMoveRows();
}

void ClientListModel::rowChanged(int row) {
    if (holds_ == 0) {
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole});
        return;
    }
    if (firstChanged_ < 0) {
        firstChanged_ = lastChanged_ = row;
        reportTimer_.start();
    } else {
        firstChanged_ = std::min(firstChanged_, row);
        lastChanged_ = std::max(lastChanged_, row);
    }
}

void ClientListModel::rowAboutToBeRemoved(int row) {
    reportChanges();
    beginRemoveRows({}, row, row);
}

void ClientListModel::rowRemoved() {
    endRemoveRows();
}

void ClientListModel::aboutToReset() {
    // The reset shows every row anew.
    reportTimer_.stop();
    firstChanged_ = lastChanged_ = -1;
    beginResetModel();
}

void ClientListModel::resetDone() {
    endResetModel();
}

}  // namespace pallidor
