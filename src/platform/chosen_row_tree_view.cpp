/*
 * When the base focus handling makes a row current where none was, the current index is cleared
 * again and the selection is left as it was.
 */
#include "platform/chosen_row_tree_view.h"

#include <QItemSelectionModel>

namespace pallidor {

void ChosenRowTreeView::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace pallidor
