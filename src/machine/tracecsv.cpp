#include "machine/tracecsv.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace velmora {

namespace {

void appendField(std::string &out, std::string_view field)
{
    if (field.find_first_of("\",\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

template<typename Integer>
void appendNumber(std::string &out, Integer value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

std::string traceCsv(const RunHistory &history, std::uint64_t maxRows)
{
    std::string out = "Passo,Stato corrente,Simbolo letto,Simbolo scritto,Spostamento,"
                      "Stato futuro,Cella (0 = partenza),Riga\r\n";
    history.forEachTraceRow(maxRows, [&out](const TraceRow &row) {
        appendNumber(out, row.step);
        for (const std::string_view text :
             {row.state, row.read, row.written, row.move, row.nextState}) {
            out += ',';
            appendField(out, text);
        }
        out += ',';
        appendNumber(out, row.cell);
        out += ',';
        appendNumber(out, row.row);
        out += "\r\n";
    });
    return out;
}

TraceSpan traceSpan(const RunHistory &history, std::uint64_t maxRows)
{
    return {history.earliestStep() + 1, std::min(history.steps(), history.earliestStep() + maxRows),
            history.steps()};
}

} // namespace velmora
