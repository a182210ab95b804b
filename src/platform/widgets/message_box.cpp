#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>

#include "platform/system/application.h"
#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

// Qt sizes a box by its text alone, and the window manager's title bar cuts a longer caption.
// The bar draws the caption in the title font, bold as window managers draw it, beside the
// window's icon and three buttons and the frame's padding, each about a title bar high.
int captionWidth(const QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 5 * bar;
}

// A box is laid out in a grid; a spacer across it keeps the box as wide as its caption needs.
void fitCaption(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(captionWidth(box) - margins.left() - margins.right(), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

void showMessageBox(const QString& text) {
    execMessageBox(QMessageBox::NoIcon, Application::title(), text);
}

void showWireMessageBox(const std::string& text) {
    showMessageBox(fromWire(text));
}

void execMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                    QWidget* owner) {
    // The owner may go while the box is open (a dialog its nested loop closes): it then takes
    // the box with it.
    QPointer<QMessageBox> box = new QMessageBox(icon, caption, text, QMessageBox::Ok, owner);
    fitCaption(*box);
    box->exec();
    delete box.data();
}

}  // namespace pallidor
