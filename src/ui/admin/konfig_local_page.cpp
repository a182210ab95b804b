/*
 * Builds the configuration dialog's local page: the proxy address, and the window size and resize
 * option for the screenshot window. It converts these widgets' contents to and from the values the
 * settings hold. The proxy text passes through the wire text conversion in both directions. The
 * screenshot size maps one radio button to each ScreenshotSize value.
 */
#include "ui/admin/konfig_local_page.h"

#include <QBoxLayout>
#include <QGroupBox>

#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"
#include "ui/admin/konfig_widgets.h"

namespace pallidor {

KonfigLocalPage::KonfigLocalPage() {
    setObjectName(QStringLiteral("tbsLocal"));

    auto* proxyBox = named(new QGroupBox(QStringLiteral("Proxy"), this), "GroupBox4");
    edtProxy = named(new QLineEdit(proxyBox), "edtProxy");
    auto* proxyLabel =
        named(new QLabel(QStringLiteral("&Adresse des Pallidor Proxy:"), proxyBox), "Label5");
    // With the buddy set, the label's "&A" mnemonic moves the focus to the address field.
    proxyLabel->setBuddy(edtProxy);
    // This note is kept in a member, unlike the page's other labels, so that code outside the
    // constructor can reach it.
    lblProxyDesc =
        wrappedLabel(QStringLiteral("Damit diese Einstellungsänderung funktioniert, müssen Sie die "
                                    "Verbindung zum Proxy erneut aufbauen."),
                     "lblProxyDesc", proxyBox);
    auto* proxyLayout = new QVBoxLayout(proxyBox);
    proxyLayout->addWidget(proxyLabel);
    proxyLayout->addWidget(edtProxy);
    proxyLayout->addWidget(lblProxyDesc);

    auto* screenBox =
        named(new QGroupBox(QStringLiteral("Screenshot - Fenstergröße"), this), "GroupBox6");
    // The three radio buttons share the group box as parent, so Qt makes them mutually exclusive;
    // the check box next to them stays independent.
    rbnscreen640 = named(new QRadioButton(QStringLiteral("640 x 480"), screenBox), "rbnscreen640");
    rbnscreen800 = named(new QRadioButton(QStringLiteral("800 x 600"), screenBox), "rbnscreen800");
    rbnscreen1024 =
        named(new QRadioButton(QStringLiteral("1024 x 768"), screenBox), "rbnscreen1024");
    chkscreensize = named(new QCheckBox(QStringLiteral("Bild verkleinern/vergrößern"), screenBox),
                          "chkscreensize");
    auto* screenLayout = new QVBoxLayout(screenBox);
    screenLayout->addWidget(
        wrappedLabel(QStringLiteral("Hier können Sie einstellen, wie groß das Fenster mit dem "
                                    "Screenshot des Clientcomputers zu Beginn sein soll."),
                     "Label10", screenBox));
    // The casts give the braced list one element type, QWidget*, which it could not deduce from
    // the four mixed pointer types.
    for (QWidget* option :
         {static_cast<QWidget*>(rbnscreen640), static_cast<QWidget*>(rbnscreen800),
          static_cast<QWidget*>(rbnscreen1024), static_cast<QWidget*>(chkscreensize)}) {
        screenLayout->addWidget(option);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(proxyBox);
    layout->addWidget(screenBox);
    // The stretch takes the leftover height, so both groups stay at the top of the page.
    layout->addStretch();
}

std::string KonfigLocalPage::proxy() const {
    return toWire(edtProxy->text());
}

void KonfigLocalPage::setProxy(const std::string& proxy) {
    edtProxy->setText(fromWire(proxy));
}

ScreenshotSize KonfigLocalPage::screenshotSize() const {
    if (rbnscreen640->isChecked()) {
        return ScreenshotSize::Size640;
    }
    // 800 x 600 is the result whenever neither 640 nor 1024 is checked, including when no button
    // is checked at all.
    return rbnscreen1024->isChecked() ? ScreenshotSize::Size1024 : ScreenshotSize::Size800;
}

void KonfigLocalPage::setScreenshotSize(ScreenshotSize size) {
    // Checking one button clears the others through the exclusivity. There is no default case, so
    // a value outside the three leaves the buttons as they were.
    switch (size) {
        case ScreenshotSize::Size640:
            rbnscreen640->setChecked(true);
            break;
        case ScreenshotSize::Size800:
            rbnscreen800->setChecked(true);
            break;
        case ScreenshotSize::Size1024:
            rbnscreen1024->setChecked(true);
            break;
    }
}

bool KonfigLocalPage::resizeTicked() const {
    return chkscreensize->isChecked();
}

void KonfigLocalPage::setResizeTicked(bool ticked) {
    chkscreensize->setChecked(ticked);
}

}  // namespace pallidor
