#pragma once

#include "testcases/testfile.h"

#include <QAbstractTableModel>
#include <QString>
#include <QUndoStack>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The table of test cases: one row per case with its values as the user wrote them, then the
// step count and the result of its last run. A value keeps its bytes whatever they are (the
// editor's mapping), and "uscita" and "stato" tell an empty value from an absent one, so that
// saving gives back what was loaded. Cells that a case cannot hold are marked, with the reason
// as their tooltip.
//
// Every change of the cases (a load, an added or deleted case, an edited value) is one step of
// the undo stack; the results of runs are not changes of the cases and are no steps.
class TestCaseTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The values of a case come first, up to ValueColumns; the result, the longest, last.
    enum Column { Nome, Ingresso, Uscita, Stato, Passi, PassiEseguiti, Esito, ColumnCount };
    static constexpr int ValueColumns = PassiEseguiti;

    // How the last run of a case went; the row takes the colour of it.
    enum class Outcome { Passed, Failed, NotRun, Running };
    struct Result
    {
        Outcome outcome;
        QString text;
        std::optional<std::uint64_t> steps;
    };
    // How many cases have a result, and how many of those passed and failed.
    struct Tally
    {
        int results = 0;
        int passed = 0;
        int failed = 0;
    };

    explicit TestCaseTableModel(QObject *parent = nullptr);

    // Puts cases in place of those in the table; source is the file they came from.
    void loadCases(const std::vector<CommentedCase> &cases, const QString &source);
    // The file the cases came from, or nothing when none did; a load and its undo change it.
    QString source() const { return source_; }
    // The cases were saved in a file, which they now come from.
    void setSource(const QString &source);
    // Adds an empty case at row.
    void insertCase(int row);
    // Removes the given rows, in any order.
    void removeCases(std::vector<int> rows);
    QUndoStack *undoStack() { return &undoStack_; }

    // The case of a row, or nothing when one of its values is wrong.
    std::optional<TestCase> testCase(int row) const;
    // Why the case of a row cannot be run or saved, or nothing.
    std::optional<std::string> caseProblem(int row) const;
    // Every case with its comments; only when caseProblem finds nothing in any row.
    std::vector<CommentedCase> commentedCases() const;
    // Why a value of a row cannot be in a case, or nothing.
    std::optional<std::string> cellProblem(int row, Column column) const;
    // The input of a row's case, or nothing when it is wrong.
    std::optional<std::string> input(int row) const;

    void setResult(int row, const Result &result);
    void clearResults();
    Tally tally() const;
    // While locked the values cannot be edited.
    void setLocked(bool locked);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    using CellProblems = std::array<std::optional<std::string>, ValueColumns>;
    struct Row
    {
        QString nome;
        QString ingresso;
        std::optional<QString> uscita;
        std::optional<QString> stato;
        QString passi; // empty: the default limit
        std::vector<std::string> comments;
        // The case as loaded, for the keys the table has no column for (points, the head...):
        // a save gives them back and a run checks them.
        TestCase loaded;
        std::optional<Result> result;
        // Of the values above, kept with them: every paint asks for them.
        CellProblems problems;
    };
    // Rows as they stood in the table, by their places then, in ascending order.
    using PlacedRows = std::vector<std::pair<int, Row>>;

    static CellProblems cellProblems(const Row &row);
    static TestCase toTestCase(const Row &row);
    // A value as the row keeps it: "uscita" and "stato" may be absent.
    static std::optional<QString> storedValue(const Row &row, int column);
    static bool isEmptyExpectation(const Row &row, int column);
    QVariant cellText(const Row &row, int column, int role) const;
    void rowChanged(int row);

    // What the undo stack's steps do.
    void replaceRows(const std::vector<Row> &rows, const QString &source);
    void putValue(int row, int column, const std::optional<QString> &value);
    void putRows(const PlacedRows &rows);
    void takeRows(const PlacedRows &rows);

    std::vector<Row> rows_;
    QString source_;
    bool locked_ = false;
    QUndoStack undoStack_;
};

} // namespace velmora
