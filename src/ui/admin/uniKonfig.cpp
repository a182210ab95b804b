/*
 * Builds the configuration dialog: a tab widget with the accounts, invisible, rooms and local
 * pages, plus OK and cancel buttons. rules_ receives this dialog as both its view and its dialog
 * ports, along with the four pages, the sink and the settings, and each page's handlers are bound
 * to one part of it. OK closes the dialog only when the rules accept the input, while cancel
 * closes it at once. The DialogPorts overrides show message and input boxes, converting wire text.
 */
#include "ui/admin/uniKonfig.h"

#include <QBoxLayout>

#include "platform/system/application.h"
#include "platform/system/text_codec.h"
#include "platform/widgets/input_box.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/widget_wiring.h"

namespace pallidor {
namespace {

// These indexes must match the order in which the constructor adds the tabs; hideProxyTabs and the
// tab queries depend on it.
enum Tab { UserTab, PrivTab, RoomTab, LocalTab };

}  // namespace

// Members initialise in declaration order, so the pages and connection_ exist before rules_ binds
// to them. lblProxyDesc copies the pointer held by tbsLocal, which is constructed before it. The
// pages start without a parent, and addTab reparents them to the tab widget.
TfrmKonfig::TfrmKonfig(LineSink& sink, SettingsStore& settings, ProxyConnection& connection,
                       QWidget* parent)
    : QDialog(parent),
      PageControl1(named(new QTabWidget(this), "PageControl1")),
      cmdOK(named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK")),
      Button1(named(new QPushButton(QStringLiteral("A&bbrechen"), this), "Button1")),
      tbsUser(new KonfigUsersPage),
      tbsPriv(new KonfigInvisiblePage),
      tbsRoom(new KonfigRoomsPage),
      tbsLocal(new KonfigLocalPage),
      lblProxyDesc(tbsLocal->lblProxyDesc),
      connection_(connection),
      rules_(*this, *tbsLocal, *tbsUser, *tbsPriv, *tbsRoom, sink, *this, settings) {
    setObjectName(QStringLiteral("frmKonfig"));
    setWindowTitle(QStringLiteral("Konfiguration"));
    PageControl1->addTab(tbsUser, QStringLiteral("Benutzer"));
    PageControl1->addTab(tbsPriv, QStringLiteral("Besondere Computer/Benutzer"));
    PageControl1->addTab(tbsRoom, QStringLiteral("&Raumaufteilung"));
    PageControl1->addTab(tbsLocal, QStringLiteral("&Lokale Einstellungen"));
    PageControl1->tabBar()->setExpanding(false);
    // With tabs not expanding and no scroll buttons, the fixed width has to fit all four tab
    // captions.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setCurrentWidget(tbsUser);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    setFixedSize(603, 440);

    // Enter and Escape belong to OK and cancel alone, whichever button has the focus.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    cmdOK->setDefault(true);

    connectGuarded(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    // Cancel closes the dialog directly without consulting the rules.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // rules_ is a member, so the parts bound here live as long as the dialog and its pages.
    tbsUser->bindHandlers(rules_.users);
    tbsPriv->bindHandlers(rules_.invisible);
    tbsRoom->bindHandlers(rules_.rooms);
}

void TfrmKonfig::FormCreate() {
    guarded([this] { rules_.FormCreate(); });
}

void TfrmKonfig::hideReconnectNote() {
    lblProxyDesc->hide();
}

void TfrmKonfig::hideProxyTabs() {
    // A hidden tab alone is still reached by Ctrl+Tab and the tab bar's arrow keys; a
    // disabled one is skipped by every way of changing pages.
    for (const int tab : {UserTab, PrivTab, RoomTab}) {
        PageControl1->setTabVisible(tab, false);
        PageControl1->setTabEnabled(tab, false);
    }
    // Switches to the local page, because the current tab may have been one of those just hidden.
    PageControl1->setCurrentWidget(tbsLocal);
}

void TfrmKonfig::cmdOKClick() {
    // When the rules refuse, the dialog stays open with its input unchanged.
    if (rules_.cmdOKClick(connection_)) {
        accept();
    }
}

bool TfrmKonfig::roomTabShown() const {
    // This becomes false once hideProxyTabs has run.
    return PageControl1->isTabVisible(RoomTab);
}

bool TfrmKonfig::privTabShown() const {
    return PageControl1->isTabVisible(PrivTab);
}

void TfrmKonfig::showMessage(const std::string& text) {
    showWireMessageBox(text);
}

std::optional<std::string> TfrmKonfig::inputBox(const std::string& caption,
                                                const std::string& prompt) {
    const std::optional<QString> text = showInputBox(fromWire(caption), fromWire(prompt));
    // A cancelled input box returns no value, which is distinct from an empty entry.
    if (!text) {
        return std::nullopt;
    }
    return toWire(*text);
}

}  // namespace pallidor
