// Guarded connects: the handler gets as many of the signal's arguments as it takes, and an
// error that leaves it is shown in the standard error box while the signal goes on to the
// handlers after it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <memory>
#include <stdexcept>
#include <vector>

#include "modal_script.h"
#include "platform/widgets/widget_wiring.h"

namespace {

using pallidor::connectGuarded;

TEST(ConnectGuarded, HandsTheHandlerTheArgumentsItTakesWhileItsContextLives) {
    QComboBox box;
    auto context = std::make_unique<QObject>();
    std::vector<int> indices;
    int bare = 0;
    connectGuarded(&box, &QComboBox::activated, context.get(),
                   [&indices](int index) { indices.push_back(index); });
    connectGuarded(&box, &QComboBox::activated, context.get(), [&bare] { ++bare; });
    Q_EMIT box.activated(2);
    context.reset();
    Q_EMIT box.activated(1);
    EXPECT_EQ(indices, std::vector<int>{2});
    EXPECT_EQ(bare, 1);
}

TEST(ConnectGuarded, ShowsAnErrorInTheStandardBoxAndGoesOn) {
    QPushButton button;
    QObject context;
    bool after = false;
    connectGuarded(&button, &QPushButton::clicked, &context,
                   [] { throw std::runtime_error("Zugriff verweigert"); });
    connectGuarded(&button, &QPushButton::clicked, &context, [&after] { after = true; });
    QString shown;
    testsupport::ModalScript modals;
    modals.acceptMessage(&shown);
    button.click();
    EXPECT_TRUE(modals.done());
    EXPECT_EQ(shown, QStringLiteral("Zugriff verweigert."));
    EXPECT_TRUE(after);
}

}  // namespace
