#pragma once
// The components the configuration pages share: wrapped labels, and list boxes read and
// filled as wire text.

#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace pallidor {

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent);

std::vector<std::string> listRows(const QListWidget* list);
// Replaces the rows without a selection signal.
void setListRows(QListWidget* list, const std::vector<std::string>& rows);
// The same for a sorted list box, which keeps its rows as German sorts them: umlauts among
// their letters, case ignored; names that compare equal keep the order given.
void setSortedListRows(QListWidget* list, const std::vector<std::string>& rows);
// The selected row, -1 for none.
int selectedListRow(const QListWidget* list);
// Leaves no row selected or current.
void removeListRow(QListWidget* list, int row);

// Runs `handler`, Guarded, with the text of the row selected by a click or a keyboard move,
// and by a click on the row selected already; refills from code are silenced. From no
// selection, the first Up, Down, Home or Page Up selects the first row and End the last.
void connectRowSelected(QListWidget* list, QObject* context,
                        std::function<void(const std::string&)> handler);

}  // namespace pallidor
