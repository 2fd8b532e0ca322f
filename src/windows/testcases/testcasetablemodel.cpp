#include "windows/testcases/testcasetablemodel.h"

#include "files/editortext.h"
#include "machine/programtext.h"
#include "windows/widgets/colours.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

struct ColumnTitle
{
    const char *title;
    const char *toolTip;
};

const std::array<ColumnTitle, TestCaseTableModel::ColumnCount> kColumns{{
    {"Nome", "Il nome della prova; se è vuoto la prova si chiama «prova» col suo numero"},
    {"Ingresso",
     "Il nastro di partenza, scritto come dopo «I=»: i simboli separati da «,», «_» per una "
     "cella vuota"},
    {"Uscita",
     "Il nastro atteso alla fine, dal primo all'ultimo simbolo non bianco, separati da «,»; «_» "
     "per un nastro tutto bianco. Vuota: il nastro non si controlla"},
    {"Stato", "Lo stato atteso alla fine. Vuoto: lo stato non si controlla"},
    {"Limite", "Il limite di passi: quanti al massimo. Vuoto: %1"},
    {"Passi", "I passi eseguiti nell'ultima esecuzione della prova"},
    {"Esito", "Com'è andata l'ultima esecuzione della prova"},
}};

// A value as a case holds it: the cell's bytes without the control characters around them.
std::string valueOf(const QString &text)
{
    return std::string(trimControls(editorTextToBytes(text)));
}

std::optional<std::string> valueOf(const std::optional<QString> &text)
{
    return text ? std::optional(valueOf(*text)) : std::nullopt;
}

std::optional<QString> shownValue(const std::optional<std::string> &value)
{
    return value ? std::optional(bytesToEditorText(*value)) : std::nullopt;
}

QColor outcomeFill(TestCaseTableModel::Outcome outcome)
{
    switch (outcome) {
    case TestCaseTableModel::Outcome::Passed:
        return kPassedFill;
    case TestCaseTableModel::Outcome::Failed:
        return kFailedFill;
    case TestCaseTableModel::Outcome::NotRun:
        return kNotRunFill;
    case TestCaseTableModel::Outcome::Running:
        break;
    }
    return kRunningFill;
}

// An empty "uscita" or "stato" is a value of its own, which an empty cell would hide.
QString emptyValueText(int column)
{
    return column == TestCaseTableModel::Uscita ? QStringLiteral("(tutto bianco)")
                                                : QStringLiteral("(nome vuoto)");
}

QString emptyValueToolTip(int column)
{
    return column == TestCaseTableModel::Uscita
               ? QStringLiteral("Il nastro atteso è tutto bianco")
               : QStringLiteral("Lo stato atteso ha il nome vuoto");
}

} // namespace

TestCaseTableModel::TestCaseTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TestCaseTableModel::setCases(const std::vector<CommentedCase> &cases)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(cases.size());
    for (const CommentedCase &c : cases) {
        const TestCase &t = c.testCase;
        rows_.push_back({bytesToEditorText(t.nome), bytesToEditorText(t.ingresso),
                         shownValue(t.uscita), shownValue(t.stato),
                         t.passi ? QString::number(*t.passi) : QString(), c.comments,
                         std::nullopt});
    }
    endResetModel();
}

void TestCaseTableModel::insertCase(int row)
{
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, Row{});
    endInsertRows();
}

void TestCaseTableModel::removeCases(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
}

TestCaseTableModel::CellProblems TestCaseTableModel::cellProblems(const Row &row)
{
    CellProblems problems;
    const auto check = [&](Column column, const std::optional<QString> &text) {
        if (text)
            problems[column] = valueProblem(static_cast<CaseKey>(column), valueOf(*text));
    };
    check(Nome, row.nome);
    check(Ingresso, row.ingresso);
    check(Uscita, row.uscita);
    check(Stato, row.stato);
    if (!valueOf(row.passi).empty())
        check(Passi, row.passi);
    if (const auto missing = expectationProblem(toTestCase(row)))
        problems[Uscita] = problems[Stato] = missing;
    return problems;
}

// Only what cellProblems passes reaches a case, so an unreadable limit is left out here.
TestCase TestCaseTableModel::toTestCase(const Row &row)
{
    return {valueOf(row.nome), valueOf(row.ingresso), valueOf(row.uscita), valueOf(row.stato),
            parseStepLimit(valueOf(row.passi))};
}

std::optional<TestCase> TestCaseTableModel::testCase(int row) const
{
    if (caseProblem(row))
        return std::nullopt;
    return toTestCase(rows_[static_cast<std::size_t>(row)]);
}

std::optional<std::string> TestCaseTableModel::caseProblem(int row) const
{
    for (const auto &problem : cellProblems(rows_[static_cast<std::size_t>(row)])) {
        if (problem)
            return problem;
    }
    return std::nullopt;
}

std::vector<CommentedCase> TestCaseTableModel::commentedCases() const
{
    std::vector<CommentedCase> cases;
    cases.reserve(rows_.size());
    for (const Row &row : rows_)
        cases.push_back({row.comments, toTestCase(row)});
    return cases;
}

std::optional<std::string> TestCaseTableModel::cellProblem(int row, Column column) const
{
    return cellProblems(rows_[static_cast<std::size_t>(row)])[static_cast<std::size_t>(column)];
}

std::optional<std::string> TestCaseTableModel::input(int row) const
{
    if (cellProblem(row, Ingresso))
        return std::nullopt;
    return valueOf(rows_[static_cast<std::size_t>(row)].ingresso);
}

void TestCaseTableModel::setResult(int row, const Result &result)
{
    rows_[static_cast<std::size_t>(row)].result = result;
    rowChanged(row);
}

void TestCaseTableModel::clearResults()
{
    for (Row &row : rows_)
        row.result.reset();
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TestCaseTableModel::setLocked(bool locked)
{
    locked_ = locked;
}

void TestCaseTableModel::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int TestCaseTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TestCaseTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestCaseTableModel::cellText(const Row &row, int column, int role) const
{
    const auto optionalText = [&](const std::optional<QString> &text) -> QString {
        if (text && text->isEmpty() && role == Qt::DisplayRole)
            return emptyValueText(column);
        return text.value_or(QString());
    };
    switch (column) {
    case Nome:
        return row.nome;
    case Ingresso:
        return row.ingresso;
    case Uscita:
        return optionalText(row.uscita);
    case Stato:
        return optionalText(row.stato);
    case Passi:
        return row.passi;
    case Esito:
        return row.result ? row.result->text : QString();
    case PassiEseguiti:
        if (row.result && row.result->steps)
            return QString::number(*row.result->steps);
        return QString();
    default:
        return {};
    }
}

QVariant TestCaseTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &row = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const std::optional<std::string> problem =
        column < ValueColumns ? cellProblems(row)[static_cast<std::size_t>(column)] : std::nullopt;
    const bool emptyValue = (column == Uscita && row.uscita && row.uscita->isEmpty()) ||
                            (column == Stato && row.stato && row.stato->isEmpty());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(row, column, role);
    case Qt::ToolTipRole:
        if (problem)
            return QString::fromStdString(*problem);
        if (emptyValue)
            return emptyValueToolTip(column);
        if (column == Esito && row.result)
            return row.result->text;
        if (column == Nome && !row.comments.empty()) {
            QStringList lines;
            for (const std::string &comment : row.comments)
                lines.append(bytesToEditorText(comment));
            return lines.join(QLatin1Char('\n'));
        }
        return {};
    case Qt::BackgroundRole:
        if (problem)
            return kProblemFill;
        if (row.result)
            return outcomeFill(row.result->outcome);
        return {};
    case Qt::ForegroundRole:
        if (emptyValue && !problem)
            return QColor(Qt::darkGray);
        // The fills are pale, whatever the palette: black stays readable on them.
        if (problem || row.result)
            return QColor(Qt::black);
        return {};
    case Qt::FontRole:
        if (emptyValue) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        if (problem)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::TextAlignmentRole:
        if (column == Passi || column == PassiEseguiti)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool TestCaseTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Row &row = rows_[static_cast<std::size_t>(index.row())];
    const QString text = value.toString();
    // An editor closed unchanged keeps an empty value from becoming an absent one.
    if (text == cellText(row, index.column(), Qt::EditRole).toString())
        return true;
    switch (index.column()) {
    case Nome:
        row.nome = text;
        break;
    case Ingresso:
        row.ingresso = text;
        break;
    case Uscita:
        row.uscita = text.isEmpty() ? std::nullopt : std::optional(text);
        break;
    case Stato:
        row.stato = text.isEmpty() ? std::nullopt : std::optional(text);
        break;
    case Passi:
        row.passi = text;
        break;
    }
    // The result was that of other values.
    row.result.reset();
    rowChanged(index.row());
    return true;
}

Qt::ItemFlags TestCaseTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < ValueColumns && !locked_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TestCaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnTitle &column = kColumns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(column.title);
    if (role != Qt::ToolTipRole)
        return {};
    const QString toolTip = QString::fromUtf8(column.toolTip);
    return section == Passi ? toolTip.arg(kDefaultStepLimit) : toolTip;
}

} // namespace velmora
