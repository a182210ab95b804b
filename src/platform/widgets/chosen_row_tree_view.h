#pragma once

#include <QTreeView>

namespace pallidor {

// A tree view whose current row is always one the user clicked, reached by the keys, or the
// program set: taking the focus by the keyboard or with its window leaves the view without a
// current row when it had none, where Qt's views would make the first row current, and
// removing the current row leaves none, where Qt would pass the mark to a neighbour.
class ChosenRowTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
};

}  // namespace pallidor
