#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <map>
#include <random>
#include <string>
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

// While held, changes wait and go out as one range of rows; before rows shift, the range is
// reported in the rows as they stood, and a change after the hold is reported at once.
TEST_F(ClientListModelTest, HeldChangesAreReportedAsOneRangeBeforeTheRowsShift) {
    for (const char* name : {"a", "c", "e", "g"}) {
        roster_.UpdateClient(name, name, "", "");
    }
    std::vector<std::string> signals;
    const auto rowsOf = [&](const QModelIndex& first, const QModelIndex& last) {
        return std::to_string(first.row()) + "," + std::to_string(first.column()) + "-" +
               std::to_string(last.row()) + "," + std::to_string(last.column());
    };
    QObject::connect(&model_, &QAbstractItemModel::dataChanged, &model_,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         signals.push_back("changed " + rowsOf(first, last));
                     });
    QObject::connect(&model_, &QAbstractItemModel::rowsInserted, &model_,
                     [&](const QModelIndex&, int first, int) {
                         signals.push_back("inserted " + std::to_string(first));
                     });

    model_.holdChanges();
    roster_.UpdateClient("c", "c", "", "1");
    roster_.UpdateClient("g", "g", "", "1");
    EXPECT_TRUE(signals.empty());
    roster_.UpdateClient("b", "b", "", "");
    roster_.UpdateClient("e", "e", "", "1");
    model_.releaseChanges();
    roster_.UpdateClient("a", "a", "", "1");

    EXPECT_EQ(signals, (std::vector<std::string>{"changed 1,0-3,3", "inserted 1", "changed 3,0-3,3",
                                                 "changed 0,0-0,3"}));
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

// Rows keep their identity through inserts, moves and removals: a persistent index made for a
// row still points at that row's IP afterwards, as a selection would.
TEST_F(ClientListModelTest, FollowsRandomOperationsRowByRow) {
    std::mt19937 random(20240611);
    const std::vector<std::string> names = {"pc1",    "PC1",      "pc10", "Pc2",     "labor",
                                            "Labor2", "\xE4rger", "",     "raum-pc", "RAUM-PC"};
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const auto ipOf = [&](std::size_t n) { return "10.0.0." + std::to_string(n); };

    bool held = false;
    for (int step = 0; step < 3000; ++step) {
        // Stretches of steps run held, as the passes over received lines hold them.
        if (pick(10) == 0) {
            held ? model_.releaseChanges() : model_.holdChanges();
            held = !held;
        }
        std::map<std::string, QPersistentModelIndex> tracked;
        for (int row = 0; row < roster_.rowCount(); ++row) {
            tracked[roster_.row(row).ip] = QPersistentModelIndex(model_.index(row, 1));
        }
        const std::size_t op = pick(100);
        bool reset = false;
        if (op < 60) {
            roster_.UpdateClient(ipOf(pick(25)), names[pick(names.size())], "u",
                                 std::to_string(op));
        } else if (op < 90) {
            roster_.DeleteClient(ipOf(pick(25)));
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
        ASSERT_NO_FATAL_FAILURE(expectModelMatchesRoster()) << step;
        for (const auto& [ip, index] : tracked) {
            const int row = roster_.indexOf(ip);
            if (reset || row < 0) {
                EXPECT_FALSE(index.isValid()) << step << " " << ip;
            } else {
                ASSERT_TRUE(index.isValid()) << step << " " << ip;
                EXPECT_EQ(index.row(), row) << step << " " << ip;
                EXPECT_EQ(index.column(), 1);
            }
        }
    }
    if (held) {
        model_.releaseChanges();
    }
}

}  // namespace
}  // namespace pallidor
