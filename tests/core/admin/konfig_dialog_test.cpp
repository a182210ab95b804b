// The dialog as a whole without widgets: creation, the invisible lists, OK.

#include <gtest/gtest.h>

#include <functional>

#include "fake_proxy_connection.h"
#include "konfig_fakes.h"
#include "protocol/errors.h"

namespace konfigtest {
namespace {

using pallidor::SplitQueryLine;
using pallidor::updateInvisibleLine;

// A settings reply with two invisible users and one host. Its entries are plain text, and
// sendSettings takes them as they stand. The room list reply below carries hex-encoded names.
const std::string kSettingsReply =
    "action,configure,caction,SendSettings,privusercount,2,privuser0,abc,privuser1,def,"
    "privhostcount,1,privhost0,PC-A";
// "Raum 1" and "Raum 2".
const std::string kRoomListReply =
    "action,sendsubclasslist,subclasscount,2,subclass0,5261756D2031,subclass1,5261756D2032";

// updateInvisibleLine writes every user and then every host as an indexed hex field. Both counts
// come after all the entries, and the line ends in CRLF.
TEST(UpdateInvisibleLine, IsBuiltPieceByPiece) {
    // Two hosts give privhost0, privhost1 and invhostcount 2. The entry fields use the priv
    // prefix, while the counts use the inv prefix.
    EXPECT_EQ(updateInvisibleLine({"abc"}, {"PC-A", "PC-B"}),
              "action,configure,caction,updateinvisible,privuser0,616263,privhost0,50432D41,"
              "privhost1,50432D42,invusercount,1,invhostcount,2\r\n");
    // With no entries, only the two zero counts remain between the caction and the CRLF.
    EXPECT_EQ(updateInvisibleLine({}, {}),
              "action,configure,caction,updateinvisible,invusercount,0,invhostcount,0\r\n");
    // An empty user name becomes an empty field but still counts, so invusercount is 2 here.
    EXPECT_EQ(updateInvisibleLine({"", "a"}, {}),
              "action,configure,caction,updateinvisible,privuser0,,privuser1,61,invusercount,2,"
              "invhostcount,0\r\n");
}

// One row of the FormCreate table. It holds the settings store's contents before the call and the
// proxy text, screenshot size and resize tick the view must show afterwards. name becomes the
// generated test's name.
struct Stored {
    const char* name;
    std::map<std::string, std::string> values;
    std::string proxy;
    ScreenshotSize size;
    bool ticked;
};

class FormCreate : public testing::TestWithParam<Stored> {};

// FormCreate sends getsettings and then getsubclasslist, in that order. It copies the stored
// values into the local fields and puts the accounts tab into new-user mode, as the add caption
// shows.
TEST_P(FormCreate, AsksTheProxyAndShowsTheLocalSettings) {
    Konfig k;
    k.settings.values = GetParam().values;
    k.rules.FormCreate();
    EXPECT_EQ(k.sink.lines, (std::vector<std::string>{"action,configure,caction,getsettings\r\n",
                                                      "action,getsubclasslist\r\n"}));
    EXPECT_EQ(k.view.proxyText, GetParam().proxy);
    EXPECT_EQ(k.view.size, GetParam().size);
    EXPECT_EQ(k.view.ticked, GetParam().ticked);
    EXPECT_EQ(k.view.addCaption, wireText("Benutzer &hinzufügen"));
}

// Missing keys give an empty proxy, Size800 and a ticked box. "640" and "1024" select their sizes.
// "1024 " with a trailing blank falls back to Size800. Of the values shown, only the exact
// lower-case "no" clears the tick; "No" leaves it set.
INSTANTIATE_TEST_SUITE_P(
    Settings, FormCreate,
    testing::Values(
        Stored{"Missing", {}, "", ScreenshotSize::Size800, true},
        Stored{"Small",
               {{"Proxy", "10.1.1.1"}, {"screenshotsize", "640"}, {"screenshotresize", "no"}},
               "10.1.1.1",
               ScreenshotSize::Size640,
               false},
        Stored{"Large",
               {{"screenshotsize", "1024"}, {"screenshotresize", "yes"}},
               "",
               ScreenshotSize::Size1024,
               true},
        Stored{"TrailingBlank",
               {{"screenshotsize", "1024 "}, {"screenshotresize", "No"}},
               "",
               ScreenshotSize::Size800,
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// The proxy is already shown when reading screenshotsize throws, the size stays unset and the
// caption keeps its default. So FormCreate sets the proxy first, then the size, and enters
// new-user mode only after both.
TEST(FormCreate, AValueThatIsNotTextStopsTheRestOfTheStep) {
    Konfig k;
    k.settings.values = {{"Proxy", "p"}};
    k.settings.notText = {"screenshotsize"};
    EXPECT_THROW(k.rules.FormCreate(), pallidor::ConsoleError);
    EXPECT_EQ(k.view.proxyText, "p");
    EXPECT_FALSE(k.view.size.has_value());
    EXPECT_EQ(k.view.addCaption, wireText("Benutzer &anlegen/ändern"));  // no new-user mode
}

// The reply replaces the earlier user list instead of appending to it. Once both lists are filled,
// sendSettings asks for the accounts with getusers.
TEST(SendSettings, FillsBothListsAndAsksForTheAccounts) {
    Konfig k;
    k.view.lists[InvisibleList::Users] = {"added before"};
    k.rules.invisible.sendSettings(SplitQueryLine(kSettingsReply));
    EXPECT_EQ(k.view.lists[InvisibleList::Users], (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(k.view.lists[InvisibleList::Hosts], std::vector<std::string>{"PC-A"});
    EXPECT_EQ(k.sink.lines, std::vector<std::string>{"action,configure,caction,getusers\r\n"});

    // privusercount 2 with only privuser0 present yields "x" and an empty second entry. A count of
    // -1 yields an empty host list.
    k.rules.invisible.sendSettings(SplitQueryLine(
        "action,configure,caction,sendsettings,privusercount,2,privuser0,x,privhostcount,-1"));
    EXPECT_EQ(k.view.lists[InvisibleList::Users], (std::vector<std::string>{"x", ""}));
    EXPECT_TRUE(k.view.lists[InvisibleList::Hosts].empty());
}

// Each list of the dialog reads every entry its reply carries, also one at an index past the
// bound on counts.
TEST(Replies, EveryListReadsAnEntryPastTheBound) {
    using List = std::vector<std::string>;
    // Each row pairs a reply line with the handler to feed it and the view list to read back. Room
    // and computer entries are hex-encoded, while user and invisible entries are plain.
    const struct {
        std::string line;
        std::function<void(Konfig&, const pallidor::ParamList&)> reply;
        std::function<List(Konfig&)> list;
    } cases[] = {
        {"action,configure,caction,sendusers,usercount,150000,user120000,anna",
         [](Konfig& k, const pallidor::ParamList& line) { k.rules.users.sendUsers(line); },
         [](Konfig& k) { return k.view.users; }},
        {"action,configure,caction,sendsettings,privusercount,150000,privuser120000,anna,"
         "privhostcount,0",
         [](Konfig& k, const pallidor::ParamList& line) { k.rules.invisible.sendSettings(line); },
         [](Konfig& k) { return k.view.lists[InvisibleList::Users]; }},
        {"action,configure,caction,sendsettings,privusercount,0,privhostcount,150000,"
         "privhost120000,anna",
         [](Konfig& k, const pallidor::ParamList& line) { k.rules.invisible.sendSettings(line); },
         [](Konfig& k) { return k.view.lists[InvisibleList::Hosts]; }},
        {"action,sendsubclasslist,subclasscount,150000,subclass120000,616E6E61",
         [](Konfig& k, const pallidor::ParamList& line) { k.rules.rooms.sendSubclassList(line); },
         [](Konfig& k) { return k.view.rooms; }},
        {"action,sendsubclass,subclasscount,150000,subclass120000,616E6E61",
         [](Konfig& k, const pallidor::ParamList& line) { k.rules.rooms.sendSubclass(line); },
         [](Konfig& k) { return k.view.computers; }},
    };
    // Each case gets a fresh Konfig, so no list carries over from one handler to the next.
    for (const auto& c : cases) {
        Konfig k;
        c.reply(k, SplitQueryLine(c.line));
        const List list = c.list(k);
        // The count says 150000 and only entry 120000 is present. The list holds 120001 items, one
        // more than that index, with every lower index empty. ASSERT stops the case before front()
        // and back() are read on a wrong size.
        ASSERT_EQ(list.size(), 120001u) << c.line;
        EXPECT_EQ(list.front(), "") << c.line;
        EXPECT_EQ(list.back(), "anna") << c.line;
    }
}

// privusercount is present but privhostcount is missing. The user list is already replaced with
// "x" when the host count fails to convert, the host list keeps "h", and getusers is not sent. So
// the request follows both lists.
TEST(SendSettings, ABadCountStopsBeforeItsList) {
    Konfig k;
    k.view.lists[InvisibleList::Users] = {"u"};
    k.view.lists[InvisibleList::Hosts] = {"h"};
    EXPECT_THROW(k.rules.invisible.sendSettings(SplitQueryLine(
                     "action,configure,caction,sendsettings,privusercount,1,privuser0,x")),
                 pallidor::ConversionError);
    EXPECT_EQ(k.view.lists[InvisibleList::Users], std::vector<std::string>{"x"});
    EXPECT_EQ(k.view.lists[InvisibleList::Hosts], std::vector<std::string>{"h"});
    EXPECT_TRUE(k.sink.lines.empty());
    // A user count that is not a number throws before the user list changes, so it still holds the
    // "x" from the call before.
    EXPECT_THROW(k.rules.invisible.sendSettings(
                     SplitQueryLine("action,configure,caction,sendsettings,privusercount,x")),
                 pallidor::ConversionError);
    EXPECT_EQ(k.view.lists[InvisibleList::Users], std::vector<std::string>{"x"});
}

// The script answers two PC boxes with "PC-X" and an empty string, cancels the first user box,
// then gives "abc" twice. Empty and repeated entries are both appended.
TEST(InvisibleButtons, AddWhatTheInputBoxGivesAndDeleteTheSelection) {
    Konfig k;
    k.dialogs.answers = {std::string("PC-X"), std::string(""), std::nullopt, std::string("abc"),
                         std::string("abc")};
    k.rules.invisible.cmdPCAddClick();
    k.rules.invisible.cmdPCAddClick();
    k.rules.invisible.cmdUserAddClick();  // cancelled
    k.rules.invisible.cmdUserAddClick();
    k.rules.invisible.cmdUserAddClick();
    EXPECT_EQ(k.view.lists[InvisibleList::Hosts], (std::vector<std::string>{"PC-X", ""}));
    EXPECT_EQ(k.view.lists[InvisibleList::Users], (std::vector<std::string>{"abc", "abc"}));
    // All five clicks open a box, the cancelled one too, so asked[2] is the user box whose answer
    // was dropped.
    ASSERT_EQ(k.dialogs.asked.size(), 5u);
    EXPECT_EQ(k.dialogs.asked[0],
              std::make_pair(wireText("PC hinzufügen"),
                             wireText("Bitte geben Sie den Namen des PC, der der Liste "
                                      "hinzugefügt werden soll, ein!")));
    EXPECT_EQ(k.dialogs.asked[2],
              std::make_pair(wireText("Benutzer hinzufügen"),
                             wireText("Bitte geben Sie den Benutzernamen ein, der der Liste "
                                      "hinzugefügt werden soll!")));

    // With selection -1, the delete button removes nothing.
    k.rules.invisible.cmdPCDelClick();  // nothing selected
    EXPECT_EQ(k.view.lists[InvisibleList::Hosts].size(), 2u);
    // Removing index 0 drops "PC-X" and leaves the empty entry; removing users index 1 drops the
    // second "abc".
    k.view.listSelection[InvisibleList::Hosts] = 0;
    k.rules.invisible.cmdPCDelClick();
    k.view.listSelection[InvisibleList::Users] = 1;
    k.rules.invisible.cmdUserDelClick();
    EXPECT_EQ(k.view.lists[InvisibleList::Hosts], std::vector<std::string>{""});
    EXPECT_EQ(k.view.lists[InvisibleList::Users], std::vector<std::string>{"abc"});
    // None of these edits sends a line; the lists reach the proxy only when OK is clicked.
    EXPECT_TRUE(k.sink.lines.empty());
}

// One OK scenario: the typed proxy, which tabs are shown, whether both replies came in first,
// whether the dialog closes, the keys written to the store in order, and the lines sent.
struct OkCase {
    const char* name;
    std::string proxy;
    bool roomTab, privTab, repliesArrived;  // the invisible lists and the room list
    bool closes;
    std::vector<std::string> written;
    std::vector<std::string> lines;
};

class OkButton : public testing::TestWithParam<OkCase> {};

// Size1024 with no tick must be stored as "1024" and "no". The sink is cleared after the replies
// so that only OK's lines are compared. The PC-B added through the input box makes the host list
// PC-A, PC-B.
TEST_P(OkButton, StoresSetsTheHostAndSendsTheLists) {
    const OkCase& c = GetParam();
    Konfig k;
    k.view.proxyText = c.proxy;
    k.view.roomTab = c.roomTab;
    k.view.privTab = c.privTab;
    k.view.size = ScreenshotSize::Size1024;
    k.view.ticked = false;
    if (c.repliesArrived) {
        k.rules.invisible.sendSettings(SplitQueryLine(kSettingsReply));
        k.rules.rooms.sendSubclassList(SplitQueryLine(kRoomListReply));
        k.sink.lines.clear();
    }
    k.dialogs.answers = {std::string("PC-B")};
    k.rules.invisible.cmdPCAddClick();
    testsupport::FakeProxyConnection connection;
    connection.host = "old";

    // cmdOKClick returns whether the dialog may close. Only then is the connection's host replaced
    // by the proxy text; otherwise it stays "old".
    EXPECT_EQ(k.rules.cmdOKClick(connection), c.closes);
    EXPECT_EQ(k.settings.written, c.written);
    EXPECT_EQ(k.sink.lines, c.lines);
    EXPECT_EQ(connection.host, c.closes ? c.proxy : "old");
    if (c.closes) {
        EXPECT_EQ(k.settings.values["Proxy"], c.proxy);
        EXPECT_EQ(k.settings.values["screenshotsize"], "1024");
        EXPECT_EQ(k.settings.values["screenshotresize"], "no");
        EXPECT_TRUE(k.dialogs.messages.empty());
    } else {
        EXPECT_EQ(k.dialogs.messages,
                  std::vector<std::string>{
                      wireText("Sie müssen einen Proxy eintragen, bevor sie fortfahren können!")});
    }
}

// The order in which OK writes its keys. selectedroom comes second and appears only when the room
// tab is shown and the room list has arrived.
const std::vector<std::string> kAllValues = {"Proxy", "selectedroom", "screenshotsize",
                                             "screenshotresize"};
const std::vector<std::string> kNoRoom = {"Proxy", "screenshotsize", "screenshotresize"};
// The line OK sends for the lists as left in OkButton's setup: users abc and def from the reply,
// hosts PC-A from the reply plus PC-B added.
const std::string kInvisible =
    "action,configure,caction,updateinvisible,privuser0,616263,privuser1,646566,privhost0,"
    "50432D41,privhost1,50432D42,invusercount,2,invhostcount,2\r\n";

// An empty proxy keeps the dialog open, writes nothing and shows the message. A proxy of two
// blanks is not trimmed and passes. With both tabs hidden, OK stores no room and sends no lists
// even though the replies arrived.
INSTANTIATE_TEST_SUITE_P(
    Dialog, OkButton,
    testing::Values(
        OkCase{"AllTabs", "proxy.schule", true, true, true, true, kAllValues, {kInvisible}},
        OkCase{"EmptyProxyStaysOpen", "", true, true, true, false, {}, {}},
        OkCase{"BlanksPass", "  ", true, true, true, true, kAllValues, {kInvisible}},
        OkCase{"LocalTabOnly", "p", false, false, true, true, kNoRoom, {}},
        // Before the proxy's lists have arrived there is nothing to send or store: the empty
        // lists would wipe the proxy's, the empty room would list every computer.
        OkCase{"RepliesNotYetArrived", "p", true, true, false, true, kNoRoom, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any room list arrives, OK keeps the stored "Raum 9". After the list arrives with no local
// room chosen, OK stores "". Item 2 of the local list, after its leading empty item, is the second
// room.
TEST(OkButton, StoresTheSelectedLocalRoomOrNoneOnceTheRoomListArrived) {
    Konfig k;
    k.view.proxyText = "p";
    k.settings.values["selectedroom"] = "Raum 9";
    testsupport::FakeProxyConnection connection;
    k.rules.cmdOKClick(connection);
    EXPECT_EQ(k.settings.values.at("selectedroom"), "Raum 9");
    k.rules.rooms.sendSubclassList(SplitQueryLine(kRoomListReply));
    k.rules.cmdOKClick(connection);
    EXPECT_EQ(k.settings.values.at("selectedroom"), "");
    k.view.selectLocalRoom(2);
    k.rules.cmdOKClick(connection);
    EXPECT_EQ(k.settings.values.at("selectedroom"), "Raum 2");
    // A room list whose count is no number fills nothing, in a dialog not yet filled either.
    Konfig early;
    early.view.proxyText = "p";
    EXPECT_THROW(early.rules.rooms.sendSubclassList(SplitQueryLine("action,sendsubclasslist")),
                 pallidor::ConversionError);
    // A room list that failed does not count as arrived, so OK writes no selectedroom key at all.
    early.rules.cmdOKClick(connection);
    EXPECT_EQ(early.settings.values.count("selectedroom"), 0u);
}

// Whichever value cannot be stored, OK stores none of them and the dialog stays open.
TEST(OkButton, AValueThatCannotBeStoredStoresNothingAndStaysOpen) {
    // Each key is refused in turn, the last one too. Earlier keys are still not written, so OK
    // settles every value before it writes any, sets the host or sends the lists.
    for (const std::string& refused : kAllValues) {
        SCOPED_TRACE(refused);
        Konfig k;
        k.view.proxyText = "p";
        k.rules.invisible.sendSettings(SplitQueryLine(kSettingsReply));
        k.rules.rooms.sendSubclassList(SplitQueryLine(kRoomListReply));
        k.sink.lines.clear();
        k.settings.values = {{"Proxy", "old"}, {"selectedroom", "Raum 9"}};
        k.settings.refused = {refused};
        testsupport::FakeProxyConnection connection;
        connection.host = "old";
        // try and catch instead of EXPECT_THROW, so that the message naming the refused key can be
        // compared.
        try {
            k.rules.cmdOKClick(connection);
            ADD_FAILURE() << "OK stored everything";
        } catch (const pallidor::ConsoleError& error) {
            EXPECT_EQ(error.what(), wireText("Fehler beim Setzen der Daten für '") + refused + "'");
        }
        EXPECT_TRUE(k.settings.written.empty());
        EXPECT_EQ(k.settings.values, (std::map<std::string, std::string>{
                                         {"Proxy", "old"}, {"selectedroom", "Raum 9"}}));
        EXPECT_EQ(connection.host, "old");
        EXPECT_TRUE(k.sink.lines.empty());
    }
}

}  // namespace
}  // namespace konfigtest
