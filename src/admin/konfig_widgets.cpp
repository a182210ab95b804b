/*
 * Helpers that copy list rows to and from wire-encoded strings and tie a handler to row selection.
 * Refills and removals block the list's signals, so changes made by code never reach a selection
 * handler. connectRowSelected runs its handler on each new selection and, with SelectedAtPress, on
 * a left click on the row that is already selected.
 */
#include "admin/konfig_widgets.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/text_codec.h"
#include "platform/widget_wiring.h"

namespace pallidor {
namespace {

// Which row was selected when the left button went down on the list: a click on that row
// selects nothing new, yet counts as a click that selects it.
class SelectedAtPress : public QObject {
public:
    explicit SelectedAtPress(QListWidget* list) : QObject(list), list_(list) {
        // Mouse presses on a list arrive at its viewport, so the filter sits there.
        list->viewport()->installEventFilter(this);
    }
    bool was(const QListWidgetItem* item) const { return row_ >= 0 && list_->row(item) == row_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            // The filter runs before the press changes the selection, so the stored row is the old
            // one; a press with any other button clears it.
            row_ = left ? selectedListRow(list_) : -1;
        }
        return false;
    }

private:
    QListWidget* list_;
    int row_ = -1;
};

}  // namespace

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

std::vector<std::string> listRows(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list->count(); ++row) {
        rows.push_back(toWire(list->item(row)->text()));
    }
    return rows;
}

void setListRows(QListWidget* list, const std::vector<std::string>& rows) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& row : rows) {
        list->addItem(fromWire(row));
    }
}

int selectedListRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void removeListRow(QListWidget* list, int row) {
    const QSignalBlocker quiet(list);
    delete list->takeItem(row);
}

void connectRowSelected(QListWidget* list, QObject* context,
                        std::function<void(const std::string&)> handler) {
    const auto run = [list, handler = std::move(handler)] {
        if (const int row = selectedListRow(list); row >= 0) {
            handler(toWire(list->item(row)->text()));
        }
    };
    connectGuarded(list, &QListWidget::itemSelectionChanged, context, run);
    // The list is its parent and deletes it.
    const auto* press = new SelectedAtPress(list);
    connectGuarded(list, &QListWidget::itemPressed, context, [press, run](QListWidgetItem* item) {
        // A press on a different row leaves was() false; that click reaches the handler through
        // itemSelectionChanged instead, so each click runs it once.
        if (press->was(item) && item->isSelected()) {
            run();
        }
    });
}

}  // namespace pallidor
