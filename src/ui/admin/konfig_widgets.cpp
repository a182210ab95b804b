#include "ui/admin/konfig_widgets.h"

#include <QCollator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"

namespace pallidor {
namespace {

// Which row was selected when the left button went down on the list: a click on that row
// selects nothing new, yet counts as a click that selects it.
class SelectedAtPress : public QObject {
public:
    explicit SelectedAtPress(QListWidget* list) : QObject(list), list_(list) {
        list->viewport()->installEventFilter(this);
    }
    bool was(const QListWidgetItem* item) const { return row_ >= 0 && list_->row(item) == row_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            row_ = left ? selectedListRow(list_) : -1;
        }
        return false;
    }

private:
    QListWidget* list_;
    int row_ = -1;
};

// With no row selected, Qt moves from the row that only has the focus frame: Up and Home on
// it select nothing, Down selects the row after it, End in a one-row list nothing. The first
// move key from no selection selects an end of the list instead: End the last row, Up, Down,
// Home and Page Up the first.
class FirstMoveSelects : public QObject {
public:
    explicit FirstMoveSelects(QListWidget* list) : QObject(list), list_(list) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || list_->count() == 0 ||
            selectedListRow(list_) >= 0) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
            return false;
        }
        int row = 0;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_PageUp:
                break;
            case Qt::Key_End:
                row = list_->count() - 1;
                break;
            default:
                return false;
        }
        list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        list_->scrollToItem(list_->item(row));
        return true;
    }

private:
    QListWidget* list_;
};

QStringList wireRows(const std::vector<std::string>& rows) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string& row : rows) {
        texts << fromWire(row);
    }
    return texts;
}

void replaceRows(QListWidget* list, const QStringList& texts) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
}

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
    replaceRows(list, wireRows(rows));
}

void setSortedListRows(QListWidget* list, const std::vector<std::string>& rows) {
    QStringList texts = wireRows(rows);
    QCollator german(QLocale(QLocale::German, QLocale::Germany));
    german.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(texts.begin(), texts.end(), [&german](const QString& a, const QString& b) {
        return german.compare(a, b) < 0;
    });
    replaceRows(list, texts);
}

int selectedListRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void removeListRow(QListWidget* list, int row) {
    const QSignalBlocker quiet(list);
    delete list->takeItem(row);
    // The view moves its selection to the next row; the next press of the button would
    // remove that row, which nobody chose.
    list->selectionModel()->clear();
}

void connectRowSelected(QListWidget* list, QObject* context,
                        std::function<void(const std::string&)> handler) {
    const auto run = [list, handler = std::move(handler)] {
        if (const int row = selectedListRow(list); row >= 0) {
            handler(toWire(list->item(row)->text()));
        }
    };
    connectGuarded(list, &QListWidget::itemSelectionChanged, context, run);
    new FirstMoveSelects(list);
    const auto* press = new SelectedAtPress(list);
    connectGuarded(list, &QListWidget::itemPressed, context, [press, run](QListWidgetItem* item) {
        if (press->was(item) && item->isSelected()) {
            run();
        }
    });
}

}  // namespace pallidor
