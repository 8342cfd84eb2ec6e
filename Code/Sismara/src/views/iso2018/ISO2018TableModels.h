#pragma once

#include <Utils/UnitValue.h>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The roles the cells of the ISO 2631-5:2018 editor's tables give their delegates beside the
// usual ones.
enum ISO2018TableRole
{
    // A choice cell: the entries offered, a QVariantList of QVariantList{text, value}; the
    // cell's Qt::EditRole is the value chosen.
    ChoicesRole = Qt::UserRole + 1,
    // An action cell: its buttons, a QVariantList of QStringList{icon, tool tip}.
    ButtonsRole,
    // A number cell: whether it takes only whole numbers.
    WholeRole
};

// A row of one table that a pair of another table may name: its name and its line id.
struct LinkChoice
{
    QString name;
    int id = -1;
};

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

// A table whose rows name rows of another table in pairs of columns (the entry chosen, a count):
// the Patterns (exposures, seconds a day) and the Years (patterns, days a year). Every row has
// as many pairs as the table has, with always one pair column free in every row: choosing an
// entry in a row's last free pair adds a pair to the table. A chosen pair moves only into the
// nearest free pair on its left, so a row may keep a free pair between chosen ones; pair
// columns that no row uses go, but the leftmost free one.
class PairTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Link
    {
        // The line id of the row named; -1 for none.
        int id = -1;
        int count = 0;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A choice column takes a line id among the choices (or -1); a count column a whole number
    // from 0 to the maximum count. Anything else is refused (false).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int AddRow() const { return m_Links.size() - 1; }
    int LeadingColumns() const { return m_LeadingHeaders.size(); }
    int PairCount() const { return m_Pairs; }
    int ActionColumn() const { return LeadingColumns() + 2 * m_Pairs; }
    bool IsChoiceColumn(int column) const;
    bool IsCountColumn(int column) const;
    int MaximumCount() const { return m_MaximumCount; }
    // Every title but "Action".
    QStringList Headers() const;

    const QVector<Link>& Links(int row) const { return m_Links.at(row); }
    // The name of the choice with `id`; empty for none.
    QString ChoiceName(int id) const;
    // The entries the pairs may name; a link to a row that is no longer among them becomes none
    // (keeping its count), and the pairs close up.
    void SetChoices(const QVector<LinkChoice>& choices);
    // As the user chooses: the pair takes `id`, and the pairs close up or grow.
    void Choose(int row, int pair, int id);
    void SetCount(int row, int pair, int count);
    // A row with a chosen pair of a count other than 0.
    bool HasUsedLink(int row) const;

    // Removes a data row (not the add row).
    bool RemoveLine(int row);
    // Only the add row left, reset (a pattern's add row keeps its id, a year's takes the first
    // year of the range).
    void Clear();

signals:
    // The user changed a cell of `row`.
    void Edited(int row, int column);

protected:
    PairTableModel(const QStringList& leadingHeaders, const QString& choiceHeader, const QString& countHeader,
                   int maximumCount, QObject* parent);

    // The links of a new row at `row`, those of `from` (none when -1), between the caller's
    // beginInsertRows and endInsertRows.
    void InsertLinks(int row, int from);
    void ResetLinks(int row);
    void EmitRowChanged(int row);

    virtual QVariant LeadingData(int row, int column, int role) const = 0;
    virtual bool SetLeadingData(int row, int column, const QVariant& value) = 0;
    virtual void RemoveLeading(int row) = 0;
    virtual void ResetLeading(int row) = 0;

private:
    bool RowHasFreePair(int row) const;
    void Compact();
    void AddPair();

    QStringList m_LeadingHeaders;
    QString m_ChoiceHeader;
    QString m_CountHeader;
    int m_MaximumCount;
    int m_Pairs = 1;
    QVector<QVector<Link>> m_Links;
    QVector<LinkChoice> m_Choices;
};

// The Patterns table: a name and a line id, then pairs of an exposure and its seconds a day.
class PatternsTableModel : public PairTableModel
{
    Q_OBJECT

public:
    static constexpr int MAXIMUM_DURATION = 86400;

    PatternsTableModel(int addRowId, QObject* parent);

    QString Name(int row) const { return m_Rows.at(row).name; }
    int Id(int row) const { return m_Rows.at(row).id; }
    bool HasId(int id) const;
    void SetLine(int row, const QString& name, int id);
    // What the add row holds becomes a row above it; the add row, reset, takes `addRowId`.
    void TakeAddRow(int addRowId);
    // A row with a name and an exposure of some seconds: one the years may name.
    bool IsValid(int row) const { return !Name(row).isEmpty() && HasUsedLink(row); }
    QVector<LinkChoice> Choices() const;

protected:
    QVariant LeadingData(int row, int column, int role) const override;
    bool SetLeadingData(int row, int column, const QVariant& value) override;
    void RemoveLeading(int row) override;
    void ResetLeading(int row) override;

private:
    struct Line
    {
        QString name;
        int id = -1;
    };
    QVector<Line> m_Rows;
};

// The Years table: the year, the subject's weight and height, then pairs of a pattern and its
// days. Weights and heights are held at full precision in kilograms and metres; the units they
// are shown and typed in change only what is shown.
class YearsTableModel : public PairTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        YEAR,
        WEIGHT,
        HEIGHT
    };
    static constexpr int MAXIMUM_DAYS = 365;
    // The largest weight and height a cell takes, in the unit shown.
    static constexpr double MAXIMUM_MEASURE = 999999.0;

    explicit YearsTableModel(QObject* parent);

    int Year(int row) const { return m_Rows.at(row).year; }
    void SetYear(int row, int year);
    // The weight or height of a row in `unit`.
    double Measure(int row, Column column, kel::utils::UnitValue::Unit unit) const;
    double Shown(int row, Column column) const { return Measure(row, column, Unit(column)); }
    void SetMeasure(int row, Column column, double value, kel::utils::UnitValue::Unit unit);

    bool SetUnit(Column column, kel::utils::UnitValue::Unit unit);
    kel::utils::UnitValue::Unit Unit(Column column) const { return column == WEIGHT ? m_WeightUnit : m_HeightUnit; }
    // Decimals that show a weight to 0.01 kg, a height to 1 mm, in `unit`.
    static int Decimals(kel::utils::UnitValue::Unit unit);

    // What the add row holds becomes a row above it; the add row is reset, its year the first
    // of the range.
    void TakeAddRow();
    // A row above the add row copying `from`, with the year `year`; its index.
    int InsertCopy(int from, int year);
    // The add row reset, its year the first of the range.
    void ResetAddRow();

    // A hundred years either side of the current one.
    static int FirstYear();
    static int LastYear();

protected:
    QVariant LeadingData(int row, int column, int role) const override;
    bool SetLeadingData(int row, int column, const QVariant& value) override;
    void RemoveLeading(int row) override;
    void ResetLeading(int row) override;

private:
    struct Line
    {
        int year = 0;
        // Kilograms and metres.
        double weight = 0.0;
        double height = 0.0;
    };
    QVector<Line> m_Rows;
    kel::utils::UnitValue::Unit m_WeightUnit;
    kel::utils::UnitValue::Unit m_HeightUnit;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
