#pragma once
// The configuration dialog: teacher accounts, invisible computers and users, rooms and the
// local settings. It acts from its own handlers while open; its opener runs it modally and
// destroys it when the run has ended. The rules live in KonfigRules; this is their window.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <string>

#include "admin/konfig_rules.h"

namespace pallidor {

class TfrmKonfig : public QDialog, private KonfigView, private DialogPorts {
    Q_OBJECT
public:
    // `proxyHost` is the address OK replaces.
    TfrmKonfig(LineSink& sink, SettingsStore& settings, std::string& proxyHost,
               QWidget* parent = nullptr);

    // The creation step; an error in it is shown and the dialog opens all the same.
    void FormCreate();
    // Hides the accounts, invisible-lists and rooms tabs, leaving the local settings.
    void HideProxyTabs();
    // Where the dispatcher's replies go while the dialog is open.
    KonfigRules& Rules() { return rules_; }

    QTabWidget* PageControl1;
    QPushButton* cmdOK;
    QPushButton* Button1;

    QWidget* tbsUser;
    QListWidget* lstUsers;
    QPushButton* cmdNewUser;
    QLineEdit* edtUsername;
    QComboBox* cmbPermission;
    QLabel* lblDesc;
    QLineEdit* edtPassword1;
    QLineEdit* edtPassword2;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdAdd;

    QWidget* tbsPriv;
    QListWidget* lstInvPC;
    QPushButton* cmdPCAdd;
    QPushButton* cmdPCDel;
    QListWidget* lstInvUser;
    QPushButton* cmdUserAdd;
    QPushButton* cmdUserDel;

    QWidget* tbsRoom;
    QComboBox* cmbLocalRoom;
    QListWidget* lstRooms;
    QPushButton* Button2;
    QLineEdit* edtSelRoom;
    QListWidget* lstRoomPCs;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

    QWidget* tbsLocal;
    QLineEdit* edtProxy;
    QLabel* lblProxyDesc;
    QRadioButton* rbnscreen640;
    QRadioButton* rbnscreen800;
    QRadioButton* rbnscreen1024;
    QCheckBox* chkscreensize;

private:
    void buildUserTab();
    void buildPrivTab();
    void buildRoomTab();
    void buildLocalTab();
    void bindHandlers();
    void cmdOKClick();

    // LocalView
    std::string proxy() const override;
    void setProxy(const std::string& proxy) override;
    ScreenshotSize screenshotSize() const override;
    void setScreenshotSize(ScreenshotSize size) override;
    bool resizeTicked() const override;
    void setResizeTicked(bool ticked) override;
    std::string localRoom() const override;
    bool roomTabShown() const override;
    bool privTabShown() const override;

    // UsersView
    void setAddCaption(const std::string& caption) override;
    void setDeleteEnabled(bool enabled) override;
    std::string userName() const override;
    void setUserName(const std::string& name) override;
    void setUserNameReadOnly(bool readOnly) override;
    std::string password1() const override;
    std::string password2() const override;
    void clearPasswords() override;
    int permission() const override;
    void setPermission(int selection) override;
    void setDescription(const std::string& text) override;
    void setUsers(const std::vector<std::string>& rows) override;

    // InvisibleView
    QListWidget* invisibleList(InvisibleList list) const;
    std::vector<std::string> entries(InvisibleList list) const override;
    void setEntries(InvisibleList list, const std::vector<std::string>& entries) override;
    void append(InvisibleList list, const std::string& entry) override;
    int selected(InvisibleList list) const override;
    void remove(InvisibleList list, int index) override;

    // RoomsView
    std::string roomName() const override;
    void setRoomName(const std::string& name) override;
    void setRoomNameReadOnly(bool readOnly) override;
    void focusRoomName() override;
    std::vector<std::string> roomComputers() const override;
    void setRoomComputers(const std::vector<std::string>& computers) override;
    void appendRoomComputer(const std::string& computer) override;
    int selectedRoomComputer() const override;
    void removeRoomComputer(int index) override;
    void setRooms(const std::vector<std::string>& rooms) override;
    void selectLocalRoom(int item) override;

    // DialogPorts
    void showMessage(const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption,
                                        const std::string& prompt) override;

    std::string& proxyHost_;
    KonfigRules rules_;
};

}  // namespace pallidor
