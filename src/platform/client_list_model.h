#pragma once
// The client list as the list view shows it: one row per computer, in the roster's order.
// An item model: Qt, but no widgets.

#include <QAbstractTableModel>

#include "connection/client_roster.h"

namespace pallidor {

class ClientListModel final : public QAbstractTableModel, private RosterListener {
    Q_OBJECT

public:
    enum Column { IpColumn, ComputerNameColumn, UserNameColumn, LockedColumn, ColumnCount };

    explicit ClientListModel(ClientRoster& roster, QObject* parent = nullptr);
    ~ClientListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rowAboutToBeInserted(int row) override;
    void rowInserted() override;
    void rowAboutToBeMoved(int from, int to) override;
    void rowMoved() override;
    void rowChanged(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved() override;
    void aboutToReset() override;
    void resetDone() override;

    ClientRoster& roster_;
};

}  // namespace pallidor
