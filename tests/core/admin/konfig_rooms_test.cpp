// The rooms tab without widgets: the lines its buttons send, the name checks, the replies.

#include <gtest/gtest.h>

#include "konfig_fakes.h"
#include "protocol/errors.h"
#include "protocol/hex_text.h"

namespace konfigtest {
namespace {

using pallidor::SplitQueryLine;
using pallidor::StrToHexStr;

// Every room change is followed by this request, so the room list is reloaded.
const std::string kRoomList = "action,getsubclasslist\r\n";
// The message shown when a computer button is clicked with no room name; these cases also focus
// the name field.
const std::string kNoName = wireText("Bitte geben Sie zuerst einen Namen für den Raum an!");

// Builds the expected setsubclasslist line: the hex room name, each computer as an indexed hex
// field, the count last, and CRLF.
std::string setLine(const std::string& room, const std::vector<std::string>& computers) {
    std::string line =
        "action,configure,caction,setsubclasslist,subclass," + StrToHexStr(room) + ",";
    for (std::size_t i = 0; i < computers.size(); ++i) {
        line += "subclass" + std::to_string(i) + "," + StrToHexStr(computers[i]) + ",";
    }
    return line + "subclasscount," + std::to_string(computers.size()) + "\r\n";
}

// The comma and the space in "R 1,a" are sent only in hex, so they cannot split fields. An empty
// computer name gives an empty field.
TEST(RoomLines, AreHexEncodedWhateverTheNamesHold) {
    EXPECT_EQ(pallidor::getSubclassLine("R 1,a"), "action,getsubclass,subclass,5220312C61\r\n");
    EXPECT_EQ(pallidor::setSubclassListLine("R", {"PC1", ""}),
              "action,configure,caction,setsubclasslist,subclass,52,subclass0,504331,subclass1,,"
              "subclasscount,2\r\n");
    EXPECT_EQ(pallidor::setSubclassListLine("R", {}),
              "action,configure,caction,setsubclasslist,subclass,52,subclasscount,0\r\n");
}

struct ButtonCase {
    const char* name;
    std::string room;
    int selection;
    int button;  // 3 "PC &hinzufügen", 4 "PC &entfernen", 5 "&Raum entfernen", 0 UpdateCurrentRoom
    std::optional<std::string> typed;
    std::vector<std::string> computers;  // afterwards
    std::vector<std::string> lines;
    std::vector<std::string> messages;
};

class RoomButtons : public testing::TestWithParam<ButtonCase> {};

// Each case starts from the computers PC1 and PC2. The single scripted answer is typed, and
// nullopt stands for a cancelled box.
TEST_P(RoomButtons, ChangeTheListAndSendTheRoom) {
    const ButtonCase& c = GetParam();
    Konfig k;
    k.view.room = c.room;
    k.view.computers = {"PC1", "PC2"};
    k.view.computerSelection = c.selection;
    k.dialogs.answers = {c.typed};
    switch (c.button) {
        case 3:
            k.rules.rooms.Button3Click();
            break;
        case 4:
            k.rules.rooms.Button4Click();
            break;
        case 5:
            k.rules.rooms.Button5Click();
            break;
        default:
            k.rules.rooms.UpdateCurrentRoom();
            break;
    }
    EXPECT_EQ(k.view.computers, c.computers);
    EXPECT_EQ(k.sink.lines, c.lines);
    EXPECT_EQ(k.dialogs.messages, c.messages);
    // Every case that sends the room also makes its name read-only. Focus goes to the name only
    // with kNoName, not with UpdateCurrentRoom's own message.
    EXPECT_EQ(k.view.roomReadOnly, !c.lines.empty());
    EXPECT_EQ(k.view.roomFocused, c.messages == std::vector<std::string>{kNoName});
}

const std::vector<std::string> kBoth = {"PC1", "PC2"};

// Add appends and sends the whole list, an empty name included, and a cancelled box sends nothing.
// Removing with nothing selected still sends the unchanged list. Button 5 empties the room and
// sends it with count 0. Without a name, every button leaves the list alone.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomButtons,
    testing::Values(
        ButtonCase{"Add",
                   "R 1",
                   -1,
                   3,
                   "PC3",
                   {"PC1", "PC2", "PC3"},
                   {setLine("R 1", {"PC1", "PC2", "PC3"}), kRoomList},
                   {}},
        ButtonCase{"AddEmpty",
                   "R",
                   -1,
                   3,
                   "",
                   {"PC1", "PC2", ""},
                   {setLine("R", {"PC1", "PC2", ""}), kRoomList},
                   {}},
        ButtonCase{"AddCancelled", "R", -1, 3, std::nullopt, kBoth, {}, {}},
        ButtonCase{"AddWithoutName", "", -1, 3, "PC3", kBoth, {}, {kNoName}},
        ButtonCase{
            "Remove", "R", 0, 4, std::nullopt, {"PC2"}, {setLine("R", {"PC2"}), kRoomList}, {}},
        ButtonCase{"RemoveNoneSelected",
                   "R",
                   -1,
                   4,
                   std::nullopt,
                   kBoth,
                   {setLine("R", kBoth), kRoomList},
                   {}},
        ButtonCase{"RemoveWithoutName", "", 0, 4, std::nullopt, kBoth, {}, {kNoName}},
        ButtonCase{"EmptyTheRoom", "R", -1, 5, std::nullopt, {}, {setLine("R", {}), kRoomList}, {}},
        ButtonCase{"EmptyWithoutName", "", -1, 5, std::nullopt, kBoth, {}, {kNoName}},
        ButtonCase{"SendWithoutName",
                   "",
                   -1,
                   0,
                   std::nullopt,
                   kBoth,
                   {},
                   {wireText("Bitte tragen Sie einen Namen für den Raum ein!")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing a room shows its name read-only and asks for its computers with the name hex-encoded.
// The old computers stay until the reply comes.
TEST(RoomChoice, ShowsTheRoomReadOnlyAndAsksForItsComputers) {
    Konfig k;
    k.view.computers = {"previous"};
    k.rules.rooms.lstRoomsClick("Raum 1");
    EXPECT_EQ(k.view.room, "Raum 1");
    EXPECT_TRUE(k.view.roomReadOnly);
    EXPECT_EQ(k.view.computers, std::vector<std::string>{"previous"});
    EXPECT_EQ(k.sink.lines,
              std::vector<std::string>{"action,getsubclass,subclass,5261756D2031\r\n"});

    // Button2 clears the name, makes it editable again and empties the computers without sending
    // anything.
    k.rules.rooms.Button2Click();
    EXPECT_EQ(k.view.room, "");
    EXPECT_FALSE(k.view.roomReadOnly);
    EXPECT_TRUE(k.view.computers.empty());
    EXPECT_EQ(k.sink.lines.size(), 1u);
}

// A room-list reply, the stored selectedroom, the rooms expected afterwards and the local item
// expected to be selected.
struct ListCase {
    const char* name;
    std::string line;
    std::string stored;
    std::vector<std::string> rooms;
    int item;
};

class SendSubclassList : public testing::TestWithParam<ListCase> {};

// sendSubclassList sends no line in any case.
TEST_P(SendSubclassList, RefillsBothListsAndSelectsTheStoredRoom) {
    Konfig k;
    k.settings.values["selectedroom"] = GetParam().stored;
    k.rules.rooms.sendSubclassList(SplitQueryLine(GetParam().line));
    EXPECT_EQ(k.view.rooms, GetParam().rooms);
    EXPECT_EQ(k.view.localRooms.front(), "");
    EXPECT_EQ(k.view.localRoomItem, GetParam().item);
    EXPECT_TRUE(k.sink.lines.empty());
}

// Three entries in which the first room appears twice.
const std::string kTwoRooms = "action,sendsubclasslist,subclasscount,3,subclass0," +
                              StrToHexStr("Raum 1") + ",subclass1," + StrToHexStr("Raum 2") +
                              ",subclass2," + StrToHexStr("Raum 1");

// Local items are one higher than room indices because of the leading empty item. When two rooms
// match, the later one wins (item 3). The match is exact and case-sensitive, and an empty stored
// value selects no item, not the empty one. A missing entry is read as empty, and an undecodable
// entry shows as the text given.
INSTANTIATE_TEST_SUITE_P(
    Replies, SendSubclassList,
    testing::Values(
        ListCase{"LastEqualIsSelected", kTwoRooms, "Raum 1", {"Raum 1", "Raum 2", "Raum 1"}, 3},
        ListCase{"Stored", kTwoRooms, "Raum 2", {"Raum 1", "Raum 2", "Raum 1"}, 2},
        ListCase{"CaseDiffers", kTwoRooms, "raum 2", {"Raum 1", "Raum 2", "Raum 1"}, -1},
        ListCase{"NothingStored", kTwoRooms, "", {"Raum 1", "Raum 2", "Raum 1"}, -1},
        ListCase{"NoRooms", "action,sendsubclasslist,subclasscount,0", "Raum 1", {}, -1},
        ListCase{"MissingEntry", "action,sendsubclasslist,subclasscount,1", "x", {""}, -1},
        ListCase{"BadHex",
                 "action,sendsubclasslist,subclasscount,1,subclass0,ZZ",
                 "",
                 {"failed hex conversion"},
                 -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply without a count throws before the room list or the local choice changes.
TEST(SendSubclassList, FailuresAroundTheRefill) {
    Konfig k;
    k.view.setRooms({"old"});
    k.view.selectLocalRoom(1);
    EXPECT_THROW(k.rules.rooms.sendSubclassList(SplitQueryLine("action,sendsubclasslist")),
                 pallidor::ConversionError);
    EXPECT_EQ(k.view.rooms, std::vector<std::string>{"old"});
    EXPECT_EQ(k.view.localRoomItem, 1);

    // When the stored room cannot be read as text, the rooms are already refilled and the choice
    // cleared. So the refill comes before the store is read.
    k.settings.notText = {"selectedroom"};
    EXPECT_THROW(k.rules.rooms.sendSubclassList(SplitQueryLine(kTwoRooms)), pallidor::ConsoleError);
    EXPECT_EQ(k.view.rooms.size(), 3u);
    EXPECT_EQ(k.view.localRoomItem, -1);
}

// Unlike the room list, a computer reply with a bad count is dropped without throwing. A count of
// 2 with one entry adds an empty second name.
TEST(SendSubclass, RefillsTheComputersAndIgnoresABadCount) {
    Konfig k;
    k.view.computers = {"old"};
    k.rules.rooms.sendSubclass(SplitQueryLine("action,sendsubclass,subclasscount,x"));
    EXPECT_EQ(k.view.computers, std::vector<std::string>{"old"});
    k.rules.rooms.sendSubclass(
        SplitQueryLine("action,sendsubclass,subclasscount,2,subclass0," + StrToHexStr("PC 1")));
    EXPECT_EQ(k.view.computers, (std::vector<std::string>{"PC 1", ""}));
    EXPECT_TRUE(k.sink.lines.empty());
}

// The reply that arrives while the box is open replaces PC1 with PC7. Button3 appends PC9 to the
// list as it stands after the box closes and sends that list.
TEST(SendSubclass, ALateReplyWhileTheInputBoxIsOpenIsKeptAndTheNewComputerAppended) {
    Konfig k;
    k.view.room = "R";
    k.view.computers = {"PC1"};
    k.dialogs.during = [&k] {
        k.rules.rooms.sendSubclass(
            SplitQueryLine("action,sendsubclass,subclasscount,1,subclass0," + StrToHexStr("PC7")));
    };
    k.dialogs.answers = {std::string("PC9")};
    k.rules.rooms.Button3Click();
    EXPECT_EQ(k.view.computers, (std::vector<std::string>{"PC7", "PC9"}));
    EXPECT_EQ(k.sink.lines.front(), setLine("R", {"PC7", "PC9"}));
}

}  // namespace
}  // namespace konfigtest
