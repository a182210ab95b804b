#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "admin/uniAbout.h"
#include "modal_script.h"

namespace pallidor {
namespace {

QString labelText(const QWidget& form, const char* name) {
    const auto* label = form.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(TfrmAbout, ShowsProductVersionAndOk) {
    TfrmAbout about(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(labelText(about, "ProductName"), QStringLiteral("Pallidor Lehrerinterface"));
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 2.4.0.0"));
    EXPECT_EQ(labelText(about, "Purpose"), QStringLiteral("Lehrerkonsole"));
    const auto* ok = about.findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());

    // Two modal runs, each ended by OK; the label stays as computed at creation.
    testsupport::ModalScript script;
    for (int run = 0; run < 2; ++run) {
        script.then<TfrmAbout>([](TfrmAbout& shown) {
            shown.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        EXPECT_EQ(about.exec(), QDialog::Accepted);
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 2.4.0.0"));
    }
}

TEST(TfrmAbout, AFileWithoutVersionShowsTheErrorAndKeepsTheDesignText) {
    QString shown;
    testsupport::ModalScript script;
    script.acceptMessage(&shown);
    TfrmAbout about("/nonexistent/PDServer");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Can't get file version information for ")))
        << shown.toStdString();
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version"));
}

}  // namespace
}  // namespace pallidor
