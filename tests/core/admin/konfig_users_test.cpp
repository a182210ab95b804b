// The accounts tab without widgets: its two modes, the lines its buttons send, its replies.

#include <gtest/gtest.h>

#include "konfig_fakes.h"
#include "protocol/errors.h"

namespace konfigtest {
namespace {

using pallidor::permissionDescription;
using pallidor::SplitQueryLine;

// Sent after every add, change or delete, so that the account list is reloaded.
const std::string kGetUsers = "action,configure,caction,getusers\r\n";

// The fields an earlier account left behind.
Konfig worked() {
    // The fields differ from both modes' defaults, so each mode test shows which fields it resets.
    Konfig k;
    k.view.user = "alt";
    k.view.userReadOnly = true;
    k.view.pass1 = "p1";
    k.view.pass2 = "p2";
    k.view.level = 2;
    k.view.description = permissionDescription(2);
    k.view.deleteEnabled = false;
    return k;
}

// New-user mode: the add caption, delete disabled, level 1 with its text, and an empty, editable
// name with both passwords cleared.
TEST(UserModes, NewUserEmptiesTheFieldsAndSendsNothing) {
    Konfig k = worked();
    k.rules.users.cmdNewUserClick();
    EXPECT_EQ(k.view.addCaption, wireText("Benutzer &hinzufügen"));
    EXPECT_FALSE(k.view.deleteEnabled);
    EXPECT_EQ(k.view.level, 1);
    EXPECT_EQ(k.view.description, permissionDescription(1));
    EXPECT_EQ(k.view.user, "");
    EXPECT_FALSE(k.view.userReadOnly);
    EXPECT_EQ(k.view.pass1 + k.view.pass2, "");
    EXPECT_TRUE(k.sink.lines.empty());
}

// Choosing a row switches to change mode with the name read-only and the passwords cleared. The
// level and its text stay until the userdetail reply. A name holding a space is sent in quotes.
TEST(UserModes, ChangeUserAsksForTheDetailAndKeepsTheLevelUntilTheReply) {
    Konfig k = worked();
    k.rules.users.lstUsersClick("frau meier");
    EXPECT_EQ(k.view.addCaption, wireText("Benutzer ä&ndern"));
    EXPECT_TRUE(k.view.deleteEnabled);
    EXPECT_EQ(k.view.user, "frau meier");
    EXPECT_TRUE(k.view.userReadOnly);
    EXPECT_EQ(k.view.pass1 + k.view.pass2, "");
    EXPECT_EQ(k.view.level, 2);
    EXPECT_EQ(k.view.description, permissionDescription(2));
    ASSERT_EQ(k.sink.lines.size(), 1u);
    EXPECT_EQ(k.sink.lines[0], "action,configure,caction,userdetail,username,\"frau meier\"\r\n");
}

// The detail request is built first: a name it cannot carry leaves either mode as it was.
TEST(UserModes, ARowThatCannotBeSentLeavesTheModeAsItWas) {
    // Runs once from change mode and once from new-user mode with a typed name. The sink is
    // cleared so that only the failed clicks' lines are checked.
    for (const bool changing : {false, true}) {
        Konfig k = worked();
        if (changing) {
            k.rules.users.lstUsersClick("anna");
        } else {
            k.rules.users.cmdNewUserClick();
            k.view.user = "neu";  // typed
        }
        k.sink.lines.clear();
        // A full copy of the fields, compared after the rejected rows.
        const FakeView before = k.view;
        // A CR or LF anywhere in the row makes the request unsendable.
        for (const char* row : {"a\nb", "a\rb", "zu\r\nlang"}) {
            EXPECT_THROW(k.rules.users.lstUsersClick(row), pallidor::UnsendableField) << row;
        }
        EXPECT_EQ(k.view.addCaption, before.addCaption) << changing;
        EXPECT_EQ(k.view.deleteEnabled, before.deleteEnabled) << changing;
        EXPECT_EQ(k.view.user, before.user) << changing;
        EXPECT_EQ(k.view.userReadOnly, before.userReadOnly) << changing;
        EXPECT_TRUE(k.sink.lines.empty()) << changing;
    }
}

// Level 0 has its own text and levels 1 and 2 differ. Out-of-range levels such as -1 and 7 get
// level 2's text.
TEST(UserModes, DescriptionsByLevel) {
    EXPECT_EQ(permissionDescription(0),
              "Der Nutzer ist deaktiviert. Er kann sich nicht mehr anmelden!");
    EXPECT_NE(permissionDescription(1), permissionDescription(2));
    EXPECT_EQ(permissionDescription(-1), permissionDescription(2));
    EXPECT_EQ(permissionDescription(7), permissionDescription(2));
}

struct ButtonCase {
    const char* name;
    std::string user, pass1, pass2;
    int level;
    // Some of these cases use the delete button instead of the add button.
    bool remove;  // "Benutzer &löschen" instead of the add button
    std::vector<std::string> lines;
    std::vector<std::string> messages;
};

class UserButtons : public testing::TestWithParam<ButtonCase> {};

TEST_P(UserButtons, SendTheirLines) {
    const ButtonCase& c = GetParam();
    Konfig k;
    k.view.user = c.user;
    k.view.pass1 = c.pass1;
    k.view.pass2 = c.pass2;
    k.view.level = c.level;
    // Both buttons leave the fields and the mode as they were; the checks below confirm it.
    c.remove ? k.rules.users.cmdDeleteUserClick() : k.rules.users.cmdAddClick();
    EXPECT_EQ(k.sink.lines, c.lines);
    EXPECT_EQ(k.dialogs.messages, c.messages);
    // Fields and mode stay as they were.
    EXPECT_EQ(k.view.user, c.user);
    EXPECT_EQ(k.view.pass1, c.pass1);
    EXPECT_EQ(k.view.pass2, c.pass2);
    // Whatever the name and password hold, the proxy reads them back whole.
    if (!c.lines.empty()) {
        // substr drops the trailing CRLF before the line is split.
        const auto fields = SplitQueryLine(c.lines[0].substr(0, c.lines[0].size() - 2));
        EXPECT_EQ(pallidor::GetParamValue(fields, "username"), c.user);
        if (!c.remove) {
            EXPECT_EQ(pallidor::GetParamValue(fields, "password"), c.pass1);
        }
    }
}

// Empty names and passwords are sent as they stand. Passwords that differ in case send nothing and
// show the message. A value with a comma or a quote is quoted, with its inner quote doubled. Level
// -1 is sent as is. Delete ignores the passwords even when they differ.
INSTANTIATE_TEST_SUITE_P(
    Accounts, UserButtons,
    testing::Values(ButtonCase{"Add",
                               "anna",
                               "geheim",
                               "geheim",
                               2,
                               false,
                               {"action,configure,caction,updateuser,username,anna,password,geheim,"
                                "permission,2\r\n",
                                kGetUsers},
                               {}},
                    ButtonCase{
                        "BothPasswordsEmpty",
                        "",
                        "",
                        "",
                        1,
                        false,
                        {"action,configure,caction,updateuser,username,,password,,permission,1\r\n",
                         kGetUsers},
                        {}},
                    ButtonCase{"PasswordsDiffer",
                               "anna",
                               "geheim",
                               "Geheim",
                               1,
                               false,
                               {},
                               {wireText("Die Passwörter stimmen nicht überein!")}},
                    ButtonCase{"SeparatorsStayInTheirFields",
                               "a, b",
                               "x y,\"z",
                               "x y,\"z",
                               0,
                               false,
                               {"action,configure,caction,updateuser,username,\"a, b\",password,"
                                "\"x y,\"\"z\",permission,0\r\n",
                                kGetUsers},
                               {}},
                    ButtonCase{"NoLevelSelected",
                               "anna",
                               "",
                               "",
                               -1,
                               false,
                               {"action,configure,caction,updateuser,username,anna,password,,"
                                "permission,-1\r\n",
                                kGetUsers},
                               {}},
                    ButtonCase{"Delete",
                               "anna",
                               "x",
                               "y",
                               1,
                               true,
                               {"action,configure,caction,deleteuser,username,anna\r\n", kGetUsers},
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A users reply and the list it should leave in the view.
struct UsersReply {
    const char* name;
    std::string line;
    std::vector<std::string> users;
};

class SendUsers : public testing::TestWithParam<UsersReply> {};

// The list is replaced, not appended to, and the fields left by worked() are kept.
TEST_P(SendUsers, RefillsTheList) {
    Konfig k = worked();
    k.view.users = {"old"};
    k.rules.users.sendUsers(SplitQueryLine(GetParam().line));
    EXPECT_EQ(k.view.users, GetParam().users);
    EXPECT_EQ(k.view.user, "alt");  // the fields are not touched
    EXPECT_TRUE(k.sink.lines.empty());
}

// A count of 0 ignores user0 and a negative count gives an empty list. A missing user0 becomes "",
// and a quoted name loses its quotes.
INSTANTIATE_TEST_SUITE_P(
    Replies, SendUsers,
    testing::Values(
        // The sorted list box places them.
        UsersReply{"AsReceived",
                   "action,configure,caction,sendusers,usercount,3,user0,zoe,user1,Bert,user2,anna",
                   {"zoe", "Bert", "anna"}},
        UsersReply{"Zero", "action,configure,caction,sendusers,usercount,0,user0,x", {}},
        UsersReply{"Negative", "action,configure,caction,sendusers,usercount,-2", {}},
        UsersReply{
            "MissingEntry", "action,configure,caction,sendusers,usercount,2,user1,b", {"", "b"}},
        UsersReply{"QuotedName",
                   "action,configure,caction,sendusers,usercount,1,user0,\"m, x\"",
                   {"m, x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both a missing count and "x1" throw, and in each case the old list stays.
TEST(SendUsers, ACountThatIsNoNumberChangesNothing) {
    Konfig k;
    k.view.users = {"old"};
    for (const char* line : {"action,configure,caction,sendusers,user0,a",
                             "action,configure,caction,sendusers,usercount,x1,user0,a"}) {
        EXPECT_THROW(k.rules.users.sendUsers(SplitQueryLine(line)), pallidor::ConversionError);
        EXPECT_EQ(k.view.users, std::vector<std::string>{"old"});
    }
}

// Each level reply selects that level and its text, while the new-user caption stays.
TEST(UserDetail, SelectsTheLevelAndItsDescription) {
    Konfig k;
    k.rules.users.cmdNewUserClick();  // a reply applies in whatever mode the tab is
    for (const int level : {0, 2, 1}) {
        k.rules.users.userDetail(SplitQueryLine("action,configure,caction,userdetail,permission," +
                                                std::to_string(level)));
        EXPECT_EQ(k.view.level, level);
        EXPECT_EQ(k.view.description, permissionDescription(level));
    }
    EXPECT_EQ(k.view.addCaption, wireText("Benutzer &hinzufügen"));
}

// Level 5 has no item, so none is selected. The description is still set, and out-of-range levels
// share level 2's text. The add button then sends -1.
TEST(UserDetail, ALevelBeyondTheListLeavesNoneSelectedAndSendsMinusOne) {
    Konfig k;
    k.rules.users.lstUsersClick("anna");
    k.rules.users.userDetail(SplitQueryLine("action,configure,caction,userdetail,permission,5"));
    EXPECT_EQ(k.view.level, -1);
    EXPECT_EQ(k.view.description, permissionDescription(2));
    k.sink.lines.clear();
    k.rules.users.cmdAddClick();
    ASSERT_FALSE(k.sink.lines.empty());
    EXPECT_EQ(k.sink.lines[0],
              "action,configure,caction,updateuser,username,anna,password,,permission,-1\r\n");
}

// Without a permission field the reply throws before the level or the text changes.
TEST(UserDetail, ALevelThatIsNoNumberChangesNothing) {
    Konfig k = worked();
    EXPECT_THROW(k.rules.users.userDetail(SplitQueryLine("action,configure,caction,userdetail")),
                 pallidor::ConversionError);
    EXPECT_EQ(k.view.level, 2);
    EXPECT_EQ(k.view.description, permissionDescription(2));
}

}  // namespace
}  // namespace konfigtest
