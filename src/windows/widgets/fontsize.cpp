/*
 * Reads the size box's text as a point size from 8 to 100, and applies point sizes to widgets and
 * to tables with their row heights.
 */
#include "windows/widgets/fontsize.h"

#include <QHeaderView>
#include <QTableView>

#include <charconv>
#include <string>
#include <string_view>

namespace velmora {

namespace {

// A whole decimal integer with optional leading blanks and sign, and nothing after its digits;
// anything else reads as 0.
int wholeNumberOrZero(const QString &text)
{
    const std::string bytes = text.toStdString();
    std::string_view digits = bytes;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Requiring a digit here rejects a second sign such as "--5", which from_chars would otherwise
    // read as negative.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value beyond int's range, or trailing text such as "12pt", gives 0, which fontSizeOf
    // rejects as below 8.
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return negative ? -value : value;
}

} // namespace

std::optional<int> fontSizeOf(const QString &text)
{
    const int size = wholeNumberOrZero(text);
    if (size < 8 || size > 100)
        return std::nullopt;
    return size;
}

void setPointSize(QWidget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

void setTablePointSize(QTableView *table, int points)
{
    setPointSize(table, points);
    // Rows follow the new font: the line height plus 8 pixels, so a 16-pixel line gives 24-pixel
    // rows.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
}

} // namespace velmora
