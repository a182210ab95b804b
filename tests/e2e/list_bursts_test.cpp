// Computers coming online, going off and changing in bursts, in one read and a few lines per
// read: once they are handled, the window shows every row as the lines left it, in the list's
// order, with the selection, the focus mark and the scroll position on the computers where a
// list told of each line on its own leaves them; so does a click on a row while the lines keep
// coming.

#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <random>
#include <set>

#include "console_fixture.h"
#include "named_child.h"
#include "platform/widgets/chosen_row_tree_view.h"
#include "platform/widgets/client_list_model.h"
#include "proxy_lines.h"

namespace {

// Over a thousand cells, where Qt's selection model takes a short cut for a whole selection.
constexpr int kListed = 300;

// Where a list stands, by computer.
struct ListState {
    std::vector<std::string> rows;  // the cells of each row in display order
    std::set<std::string> selected;
    std::string current;  // empty for none
    int scroll = 0;
    bool operator==(const ListState&) const = default;
};

std::vector<std::string> rowsOf(const pallidor::ClientRoster& roster) {
    std::vector<std::string> rows;
    for (int row = 0; row < roster.rowCount(); ++row) {
        const pallidor::ClientEntry& entry = roster.row(row);
        rows.push_back(entry.ip + "|" + entry.computerName + "|" + entry.locked);
    }
    return rows;
}

std::string ipAt(const QAbstractItemModel& model, int row) {
    return model.data(model.index(row, 0)).toString().toStdString();
}

ListState stateOf(const QTreeView& view) {
    ListState state;
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        std::string cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells += model.data(model.index(row, column)).toString().toStdString() + "|";
        }
        state.rows.push_back(cells);
    }
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
        state.selected.insert(ipAt(model, index.row()));
    }
    const QModelIndex current = view.selectionModel()->currentIndex();
    state.current = current.isValid() ? ipAt(model, current.row()) : "";
    state.scroll = view.verticalScrollBar()->value();
    return state;
}

// How the teacher left the list before the burst.
struct Before {
    const char* what;
    bool selectAll;
    std::vector<std::pair<int, int>> selectedRows;  // first and last of each range
    int currentRow;                                 // -1 for none
    bool scrolledToEnd;
};

// A line and what it does to a list of its own.
struct Line {
    std::string bytes;
    simproxy::SimComputer computer;
    bool deletes;
};

class ListBursts : public ConsoleTest, public testing::WithParamInterface<int> {
protected:
    ListBursts() : ConsoleTest("127.0.0.93") {
        proxy_.classroom() = simproxy::makeClassroom(kListed);
    }

    // The same list told of each change on its own, in a view of the window's list's size.
    void standUpReference(const QTreeView& shown) {
        referenceView_.setModel(&referenceModel_);
        referenceView_.setRootIsDecorated(false);
        referenceView_.setUniformRowHeights(true);
        referenceView_.setAllColumnsShowFocus(true);
        referenceView_.setSelectionMode(QAbstractItemView::ExtendedSelection);
        referenceView_.setSelectionBehavior(QAbstractItemView::SelectRows);
        referenceView_.setFont(shown.font());
        referenceView_.resize(shown.size());
        for (int column = 0; column < 4; ++column) {
            referenceView_.setColumnWidth(column, shown.columnWidth(column));
        }
        referenceView_.show();
    }

    // Newcomers between the rows, departures (some of them back later as new rows) and changes,
    // some of which move their rows, all in an order that is not the list's.
    std::vector<Line> burst() {
        std::mt19937 random(26);
        std::vector<simproxy::SimComputer> listed = proxy_.classroom().computers;
        std::shuffle(listed.begin() + 1, listed.end() - 1, random);
        std::vector<Line> lines;
        const auto update = [&](const simproxy::SimComputer& computer) {
            lines.push_back({simproxy::clientUpdateLine(computer), computer, false});
        };
        // The first and the last row go off, with many between.
        std::vector<simproxy::SimComputer> leaving = {listed.front(), listed.back()};
        leaving.insert(leaving.end(), listed.begin() + 1, listed.begin() + 60);
        for (std::size_t k = 0; k < leaving.size(); ++k) {
            const simproxy::SimComputer& off = leaving[k];
            lines.push_back({simproxy::clientDeleteLine(off.ip), off, true});
            simproxy::SimComputer coming{"10.9.0." + std::to_string(k + 1),
                                         listed[random() % listed.size()].computerName + "-n",
                                         "neu", "false"};
            update(coming);
            simproxy::SimComputer changed = listed[60 + k];
            changed.locked = "true";
            if (k % 5 == 0) {
                changed.computerName = "PC" + std::to_string(random() % 400) + "x";
            }
            update(changed);
            if (k % 7 == 0) {
                update({off.ip, off.computerName + "-wieder", "", "true"});
            }
        }
        return lines;
    }

    void setUp(QTreeView& view, const Before& before) {
        QItemSelectionModel& selection = *view.selectionModel();
        if (before.selectAll) {
            view.selectAll();
        }
        for (const auto& [first, last] : before.selectedRows) {
            selection.select(
                QItemSelection(view.model()->index(first, 0), view.model()->index(last, 3)),
                QItemSelectionModel::Select);
        }
        if (before.currentRow >= 0) {
            selection.setCurrentIndex(view.model()->index(before.currentRow, 0),
                                      QItemSelectionModel::NoUpdate);
        }
        QScrollBar& bar = *view.verticalScrollBar();
        bar.setValue(before.scrolledToEnd ? bar.maximum() : bar.maximum() / 3);
    }

    // Halfway through a burst that comes a few lines per read, the teacher clicks the row in
    // the middle of the list on screen, while the rows that came and went since the last
    // frame may still wait to be shown; the reference takes the click on the same computer.
    void clickMidway(QTreeView& view) {
        const QModelIndex shown = view.indexAt(view.viewport()->rect().center());
        ASSERT_TRUE(shown.isValid());
        const std::string ip = ipAt(*view.model(), shown.row());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(shown).center());
        const QModelIndexList same =
            referenceModel_.match(referenceModel_.index(0, 0), Qt::DisplayRole,
                                  QString::fromStdString(ip), 1, Qt::MatchExactly);
        ASSERT_EQ(same.size(), 1) << ip;
        referenceView_.selectionModel()->setCurrentIndex(
            same.front(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    pallidor::ClientRoster reference_;
    pallidor::ClientListModel referenceModel_{reference_};
    pallidor::ChosenRowTreeView referenceView_;
};

TEST_P(ListBursts, EveryRowSelectionFocusMarkAndScrollStandAsRowByRow) {
    const int linesPerRead = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    auto* view = testsupport::namedChild<QTreeView>(*window_, "lvwClients");
    standUpReference(*view);
    const std::vector<Before> cases = {
        {"rows selected, the focus mark on a row that goes off",
         false,
         {{0, 5}, {40, 90}},
         0,
         false},
        {"every row selected, the focus mark on a row that stays", true, {}, 150, false},
        {"the focus mark alone, the list scrolled to its end", false, {}, kListed - 2, true},
    };
    for (const Before& before : cases) {
        SCOPED_TRACE(before.what);
        // A list of the case's own, so that the wait below meets this one and no list before.
        proxy_.classroom() = simproxy::makeClassroom(kListed);
        for (simproxy::SimComputer& computer : proxy_.classroom().computers) {
            computer.userName = before.what;
        }
        ASSERT_TRUE(proxy_.sendRefresh());
        {
            const pallidor::ClientRoster::Rebuild rebuild(reference_);
            for (const simproxy::SimComputer& computer : proxy_.classroom().computers) {
                reference_.UpdateClient(computer.ip, computer.computerName, computer.userName,
                                        computer.locked);
            }
        }
        const QScrollBar& bar = *view->verticalScrollBar();
        ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the full list, laid out"), [&] {
            return stateOf(*view).rows == stateOf(referenceView_).rows && bar.maximum() > 0 &&
                   bar.maximum() == referenceView_.verticalScrollBar()->maximum();
        }));
        setUp(*view, before);
        setUp(referenceView_, before);
        ASSERT_EQ(stateOf(*view), stateOf(referenceView_));

        const std::vector<Line> lines = burst();
        for (std::size_t first = 0; first < lines.size(); first += std::size_t(linesPerRead)) {
            std::string bytes;
            for (std::size_t i = first;
                 i < std::min(first + std::size_t(linesPerRead), lines.size()); ++i) {
                bytes += lines[i].bytes;
                const simproxy::SimComputer& computer = lines[i].computer;
                lines[i].deletes
                    ? reference_.DeleteClient(computer.ip)
                    : void(reference_.UpdateClient(computer.ip, computer.computerName,
                                                   computer.userName, computer.locked));
            }
            ASSERT_TRUE(proxy_.sendBytes(QByteArray::fromStdString(bytes)));
            if (linesPerRead < int(lines.size())) {
                // Each write its own read: the next waits for this one to be handled.
                ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the lines of one read"), [&] {
                    return rowsOf(window_->roster()) == rowsOf(reference_);
                }));
                if (first / std::size_t(linesPerRead) ==
                    lines.size() / std::size_t(linesPerRead) / 2) {
                    ASSERT_NO_FATAL_FAILURE(clickMidway(*view));
                }
            }
        }
        // Laid out as the reference is, once both have taken their events.
        EXPECT_TRUE(
            testsupport::waitFor(QStringLiteral("the window's list to stand as the reference"),
                                 [&] { return stateOf(*view) == stateOf(referenceView_); }));
        const ListState shown = stateOf(*view);
        const ListState expected = stateOf(referenceView_);
        EXPECT_EQ(shown.rows, expected.rows);
        EXPECT_EQ(shown.selected, expected.selected);
        EXPECT_EQ(shown.current, expected.current);
        EXPECT_EQ(shown.scroll, expected.scroll);
        for (int row = 1; row < window_->roster().rowCount(); ++row) {
            EXPECT_LE(pallidor::lvwClientsCompare(window_->roster().row(row - 1),
                                                  window_->roster().row(row)),
                      0);
        }
        view->clearSelection();
        referenceView_.clearSelection();
    }
}

INSTANTIATE_TEST_SUITE_P(OneReadAndAFewLinesPerRead, ListBursts, testing::Values(100000, 3));

}  // namespace
