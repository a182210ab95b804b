#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "modal_script.h"
#include "platform/system/text_codec.h"
#include "platform/widgets/client_list_model.h"

namespace pallidor {
namespace {

class ClientListModelTest : public ::testing::Test {
protected:
    // Every row and cell of the model against the roster, and the order against the sort rule.
    void expectModelMatchesRoster() {
        ASSERT_EQ(model_.rowCount(), roster_.rowCount());
        for (int row = 0; row < roster_.rowCount(); ++row) {
            const ClientEntry& entry = roster_.row(row);
            const std::vector<std::string> cells = {entry.ip, entry.computerName, entry.userName,
                                                    entry.locked};
            for (int column = 0; column < model_.columnCount(); ++column) {
                EXPECT_EQ(model_.data(model_.index(row, column)).toString(),
                          fromWire(cells[static_cast<std::size_t>(column)]))
                    << row << "/" << column;
            }
            if (row > 0) {
                EXPECT_LE(lvwClientsCompare(roster_.row(row - 1), entry), 0) << row;
            }
        }
    }

    ClientRoster roster_;
    ClientListModel model_{roster_};
    QAbstractItemModelTester tester_{&model_,
                                     QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ClientListModelTest, ShowsFourReadOnlyColumnsInWireText) {
    EXPECT_EQ(model_.columnCount(), 4);
    const QStringList headers = {QStringLiteral("IP"), QStringLiteral("Computername"),
                                 QStringLiteral("Benutzername"), QStringLiteral("Gesperrt")};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model_.headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
    roster_.UpdateClient("10.0.0.1", "PC-B\xC4R", "J\xFCrgen", "1");
    EXPECT_EQ(model_.data(model_.index(0, 1)).toString(), QStringLiteral("PC-BÄR"));
    EXPECT_EQ(model_.data(model_.index(0, 2)).toString(), QStringLiteral("Jürgen"));
    const Qt::ItemFlags flags = model_.flags(model_.index(0, 0));
    EXPECT_TRUE(flags & Qt::ItemIsSelectable);
    EXPECT_FALSE(flags & Qt::ItemIsEditable);
}

TEST_F(ClientListModelTest, UpdateInPlaceMovesOneSelectedRowAndReportsItsCells) {
    for (const char* name : {"a", "c", "e"}) {
        roster_.UpdateClient(name, name, "", "");
    }
    QItemSelectionModel selection(&model_);
    selection.select(model_.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy moved(&model_, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);

    roster_.UpdateClient("a", "d", "neu", "1");

    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 0);  // the first moved row
    EXPECT_EQ(moved[0][4].toInt(), 2);  // placed before the old row 2 ("e")
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), model_.index(1, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), model_.index(1, 3));
    EXPECT_EQ(reset.size(), 0);
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
    EXPECT_EQ(model_.data(selected[0]).toString(), QStringLiteral("a"));
}

// While held, changed rows wait and go out as the runs they form; inserts, removals and moves
// go out as one layout change, which shows the changed rows with every other. A short hold
// right after a report leaves its own to the frame, a hold that lasted a frame reports at its
// end; unheld, a change is reported at once.
TEST_F(ClientListModelTest, HeldReportsGoOutAsRunsOfRowsAndOneLayoutChange) {
    for (const char* name : {"a", "c", "e", "g", "i", "k"}) {
        roster_.UpdateClient(name, name, "", "");
    }
    std::vector<std::string> signals;
    QObject::connect(&model_, &QAbstractItemModel::dataChanged, &model_,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         signals.push_back("changed " + std::to_string(first.row()) + "," +
                                           std::to_string(first.column()) + "-" +
                                           std::to_string(last.row()) + "," +
                                           std::to_string(last.column()));
                     });
    const auto rows = [&] { signals.push_back("rows"); };
    QObject::connect(&model_, &QAbstractItemModel::rowsInserted, &model_, rows);
    QObject::connect(&model_, &QAbstractItemModel::rowsRemoved, &model_, rows);
    QObject::connect(&model_, &QAbstractItemModel::rowsMoved, &model_, rows);
    QObject::connect(&model_, &QAbstractItemModel::layoutAboutToBeChanged, &model_,
                     [&] { signals.push_back("layout " + std::to_string(model_.rowCount())); });
    QObject::connect(&model_, &QAbstractItemModel::layoutChanged, &model_,
                     [&] { signals.push_back("laid out " + std::to_string(model_.rowCount())); });

    model_.holdChanges();
    for (const char* name : {"i", "a", "k", "i"}) {
        roster_.UpdateClient(name, name, "", "1");
    }
    EXPECT_TRUE(signals.empty());
    model_.releaseChanges();
    QElapsedTimer sinceReport;
    sinceReport.start();
    EXPECT_EQ(signals, (std::vector<std::string>{"changed 0,0-0,3", "changed 4,0-5,3"}));

    signals.clear();
    model_.holdChanges();
    roster_.UpdateClient("c", "c", "", "2");
    roster_.UpdateClient("b", "b", "", "");
    roster_.UpdateClient("e", "z", "", "2");
    roster_.DeleteClient("g");
    roster_.UpdateClient("i", "i", "", "2");
    EXPECT_EQ(signals, (std::vector<std::string>{"layout 6"}));
    model_.releaseChanges();
    // Within the frame of the report (unless the machine took longer than that over the hold):
    // the layout change waits for the frame and shows a change made meanwhile with the rest.
    if (sinceReport.elapsed() < 10) {
        EXPECT_EQ(signals, (std::vector<std::string>{"layout 6"}));
        roster_.UpdateClient("a", "a", "", "2");
        EXPECT_EQ(signals, (std::vector<std::string>{"layout 6"}));
    }
    EXPECT_TRUE(testsupport::waitFor(QStringLiteral("the layout change a frame on"),
                                     [&] { return signals.size() == 2; }));
    EXPECT_EQ(signals, (std::vector<std::string>{"layout 6", "laid out 6"}));
    ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster());

    signals.clear();
    model_.holdChanges();
    roster_.DeleteClient("b");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a pass without events
    model_.releaseChanges();
    roster_.UpdateClient("a", "a", "", "3");
    EXPECT_EQ(signals, (std::vector<std::string>{"layout 6", "laid out 5", "changed 0,0-0,3"}));
    ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster());
}

// A long hold, such as a pass over received lines whose line runs a dialog, still shows its
// changes: they are reported while the hold lasts, once.
TEST_F(ClientListModelTest, HeldChangesAreReportedWhileTheHoldLasts) {
    roster_.UpdateClient("a", "a", "", "");
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    model_.holdChanges();
    roster_.UpdateClient("a", "a", "", "1");
    EXPECT_TRUE(testsupport::waitFor(QStringLiteral("the held change to be reported"),
                                     [&] { return changed.size() == 1; }));
    model_.releaseChanges();
    EXPECT_EQ(changed.size(), 1);
}

// While a pass's inserts and removals wait to be reported, the view paints and takes clicks
// in the rows it knows: each shows its own computer, and a click on it chooses that computer,
// through the layout change and after, whatever was selected before.
TEST_F(ClientListModelTest, AClickWhileRowsWaitChoosesTheComputerShownThere) {
    for (const char* name : {"b", "d", "f", "h", "j"}) {
        roster_.UpdateClient(name, name, "", "");
    }
    QTreeView view;
    view.setModel(&model_);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    model_.keepSelection(*view.selectionModel());
    view.selectionModel()->select(model_.index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto shownAt = [&](int row) {
        return model_.data(model_.index(row, 1)).toString().toStdString();
    };
    const std::vector<std::string> before = {"b", "d", "f", "h", "j"};

    model_.holdChanges();
    roster_.UpdateClient("a", "a", "", "");  // newcomers above the clicked row
    roster_.UpdateClient("c", "c", "", "");
    roster_.DeleteClient("j");  // and a departure below it
    EXPECT_EQ(model_.rowCount(), 5);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(shownAt(row), before[std::size_t(row)]) << row;
    }
    EXPECT_EQ(shownAt(4), "");  // gone meanwhile
    const QPoint spot = view.visualRect(model_.index(2, 0)).center();
    const std::string clicked =
        model_.data(view.indexAt(spot).siblingAtColumn(1)).toString().toStdString();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, spot);
    EXPECT_EQ(clicked, "f");
    EXPECT_EQ(model_.rosterRow(view.selectionModel()->currentIndex().row()), roster_.indexOf("f"));
    model_.releaseChanges();

    const QModelIndexList selected = view.selectionModel()->selectedRows(1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model_.data(selected[0]).toString(), QStringLiteral("f"));
    EXPECT_EQ(model_.data(view.selectionModel()->currentIndex().siblingAtColumn(1)).toString(),
              QStringLiteral("f"));
    ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster());
}

// Rows keep their identity through inserts, moves and removals: a persistent index made for a
// row still points at that row's IP afterwards, as a selection would, through held stretches
// whose rows are reported as one layout change, which may wait beyond the hold; while it
// waits, each row the view knows shows and maps to its row of the roster.
TEST_F(ClientListModelTest, FollowsRandomOperationsRowByRow) {
    std::mt19937 random(20240611);
    const std::vector<std::string> names = {"pc1",    "PC1",      "pc10", "Pc2",     "labor",
                                            "Labor2", "\xE4rger", "",     "raum-pc", "RAUM-PC"};
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const auto ipOf = [&](std::size_t n) { return "10.0.0." + std::to_string(n); };

    bool held = false;
    bool open = false;  // a layout change
    QObject::connect(&model_, &QAbstractItemModel::layoutAboutToBeChanged, &model_,
                     [&] { open = true; });
    QObject::connect(&model_, &QAbstractItemModel::layoutChanged, &model_, [&] { open = false; });
    bool reset = false;             // since the indexes were made
    std::set<std::string> removed;  // since the indexes were made; an IP may come back as a new row
    std::map<std::string, QPersistentModelIndex> tracked;
    const auto expectTracked = [&](int step, const auto& rowOf) {
        for (const auto& [ip, index] : tracked) {
            const int row = roster_.indexOf(ip);
            if (reset || removed.contains(ip)) {
                EXPECT_TRUE(!index.isValid() || rowOf(index.row()) < 0) << step << " " << ip;
            } else {
                ASSERT_TRUE(index.isValid()) << step << " " << ip;
                EXPECT_EQ(rowOf(index.row()), row) << step << " " << ip;
                EXPECT_EQ(index.column(), 1);
            }
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // Stretches of steps run held, as the passes over received lines hold them.
        if (pick(10) == 0) {
            held ? model_.releaseChanges() : model_.holdChanges();
            held = !held;
        }
        if (!held && open && pick(20) == 0) {
            ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the layout change a frame on"),
                                             [&] { return !open; }));
        }
        if (!held && !open) {
            ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster()) << step;
            expectTracked(step, [](int row) { return row; });
            tracked.clear();
            reset = false;
            removed.clear();
            for (int row = 0; row < roster_.rowCount(); ++row) {
                tracked[roster_.row(row).ip] = QPersistentModelIndex(model_.index(row, 1));
            }
        } else if (!reset) {
            expectTracked(step, [this](int row) { return model_.rosterRow(row); });
            for (int row = 0; row < model_.rowCount(); ++row) {
                const int shown = model_.rosterRow(row);
                EXPECT_EQ(model_.data(model_.index(row, 0)).toString(),
                          shown < 0 ? QString() : fromWire(roster_.row(shown).ip))
                    << step << " " << row;
            }
        }
        const std::size_t op = pick(100);
        if (op < 60) {
            roster_.UpdateClient(ipOf(pick(25)), names[pick(names.size())], "u",
                                 std::to_string(op));
        } else if (op < 90) {
            const std::string ip = ipOf(pick(25));
            if (roster_.indexOf(ip) >= 0) {
                removed.insert(ip);
            }
            roster_.DeleteClient(ip);
        } else if (op < 93) {
            roster_.setRoomFilter({names[pick(names.size())], names[pick(names.size())]});
        } else if (op < 96) {
            roster_.switchRoomFilterOff();
        } else if (op < 98) {
            const ClientRoster::Rebuild rebuild(roster_);
            for (std::size_t i = pick(20); i > 0; --i) {
                roster_.UpdateClient(ipOf(pick(25)), names[pick(names.size())], "r", "");
            }
            reset = true;
        } else {
            roster_.clear();
            reset = true;
        }
    }
    if (held) {
        model_.releaseChanges();
    }
    ASSERT_TRUE(
        testsupport::waitFor(QStringLiteral("the last layout change"), [&] { return !open; }));
    ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster());
    expectTracked(3000, [](int row) { return row; });
}

}  // namespace
}  // namespace pallidor
