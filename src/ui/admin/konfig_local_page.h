/*
 * A settings page whose public widgets hold the proxy address with its description, three
 * screenshot-size radio buttons and a resize check box. Through the LocalView overrides, the rules
 * read and write those values as wire strings, an enum and a flag.
 */
#pragma once
// The configuration dialog's page of the settings this computer keeps itself.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "core/admin/konfig_rules.h"

namespace pallidor {

class KonfigLocalPage : public QWidget, public LocalView {
    Q_OBJECT
public:
    KonfigLocalPage();

    QLineEdit* edtProxy;
    QLabel* lblProxyDesc;
    QRadioButton* rbnscreen640;
    QRadioButton* rbnscreen800;
    QRadioButton* rbnscreen1024;
    QCheckBox* chkscreensize;

private:
    // Private, so these are reached only through a LocalView reference or pointer, never through
    // the page type itself.
    std::string proxy() const override;
    void setProxy(const std::string& proxy) override;
    ScreenshotSize screenshotSize() const override;
    void setScreenshotSize(ScreenshotSize size) override;
    bool resizeTicked() const override;
    void setResizeTicked(bool ticked) override;
};

}  // namespace pallidor
