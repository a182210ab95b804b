#include "platform/widgets/chosen_row_tree_view.h"

#include <QItemSelectionModel>

namespace pallidor {

void ChosenRowTreeView::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ChosenRowTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The view hears of the removal before its selection model, which would move the mark.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.parent() == parent && current.row() >= start &&
        current.row() <= end) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

}  // namespace pallidor
