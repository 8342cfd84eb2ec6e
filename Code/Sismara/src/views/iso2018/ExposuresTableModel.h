#pragma once

#include "views/iso2018/LinkChoice.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The Exposures table: name, line id, posture (the vehicle group) and the paths of the four
// recordings (seat, back, hands, feet) of each row, then the add row, which holds a line and
// its id like the others but shows only its "Add row" button.
class ExposuresTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        NAME,
        POSTURE,
        FIRST_FILE,
        ACTION = FIRST_FILE + 4,
        COLUMNS
    };
    static constexpr int FILES = 4;

    struct Exposure
    {
        QString name;
        int id = -1;
        // The index of the vehicle group in Postures().
        int posture = 0;
        QString paths[FILES];
    };

    // `headers`: the titles of the columns up to the last file's.
    ExposuresTableModel(const QStringList& headers, int addRowId, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The path columns show the file's name; their Qt::EditRole is the path.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A name, a posture group ("group1" ...) or a path; a change emits Edited.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int AddRow() const { return m_Rows.size() - 1; }
    const Exposure& At(int row) const { return m_Rows.at(row); }
    // Every field of a row, without Edited.
    void Set(int row, const Exposure& exposure);
    // The path of a file column of a row, without Edited.
    void SetPath(int row, int file, const QString& path);
    // What the add row holds becomes a row above it; the add row, reset, takes `addRowId`.
    void TakeAddRow(int addRowId);
    // Removes a data row (not the add row).
    bool RemoveExposure(int row);
    // Only the add row left, reset; it keeps its id.
    void Clear();
    bool HasId(int id) const;

    // A row with a name and a recording: one the patterns may name.
    bool IsValid(int row) const;
    QVector<LinkChoice> Choices() const;

    // The vehicle groups: the text shown and the group a file holds.
    static int PostureCount();
    static QString PostureText(int posture);
    static QString PostureGroup(int posture);
    // -1 for a group that is none of them.
    static int PostureOf(const QString& group);

signals:
    // The user changed a cell of `row`.
    void Edited(int row, int column);

private:
    QStringList m_Headers;
    QVector<Exposure> m_Rows;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
