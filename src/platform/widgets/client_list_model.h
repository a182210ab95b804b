#pragma once
// The client list as the list view shows it: one row per computer, in the roster's order.
// An item model: Qt, but no widgets.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <unordered_set>
#include <vector>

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

    // While held (holds nest), reports are gathered: changed rows go out as the runs of rows
    // they form, and inserts, removals and moves as one layout change that carries every
    // persistent index to its row. They go out at a release, unless something went out less
    // than a frame before and the hold was shorter; a frame after the first of them while
    // held or between holds; and before a reset. A burst of lines then costs the view one
    // layout and one paint, and lines that keep coming one of each per frame.
    void holdChanges();
    void releaseChanges();

    // The roster's row that `row` of the view stands for: the two differ while gathered
    // inserts, removals or moves wait. -1 for a row removed meanwhile. Meanwhile the model
    // shows the rows the view knows, each with its computer's cells (none for a removed one),
    // so that what is painted and clicked is the computer the row stands for.
    int rosterRow(int row) const;

    // Keeps the view's `selection` on its computers through gathered reports: a selection
    // still being made is closed before the layout change opens, so that it follows its rows
    // as it would through row-by-row reports; one made while the change is open (a click on a
    // row shown meanwhile) is what the change carries, not the one it opened with.
    void keepSelection(QItemSelectionModel& selection);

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
    // Opens the layout change before the first gathered insert, removal or move.
    void gatherRows();
    void gathered();
    // Reports what was gathered, if anything.
    void reportChanges();
    void reportChangedRows();
    void reportLayout();
    // The rows of `selected` as the runs of adjacent rows they form, whole rows.
    QItemSelection runsOf(const std::vector<QPersistentModelIndex>& selected) const;

    const ClientRoster& roster_;
    int holds_ = 0;
    std::vector<int> changedRows_;  // gathered while no layout change is open
    bool layoutChanging_ = false;
    // While the layout change is open: the rows as the view knows them, and the keys removed
    // since (a removed key may name a newcomer by now).
    std::vector<ClientRoster::RowKey> shownKeys_;
    std::unordered_set<ClientRoster::RowKey> removedKeys_;
    QPointer<QItemSelectionModel> selection_;
    bool selectedWhileChanging_ = false;
    QTimer reportTimer_;      // runs while anything is gathered
    QElapsedTimer held_;      // since the outermost hold began
    QElapsedTimer reported_;  // since anything gathered last went out
};

}  // namespace pallidor
