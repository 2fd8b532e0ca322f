#include "cli/findingsreport.h"

#include "testcases/verdicttext.h"

namespace velmora {

std::size_t characterColumn(const Diagnostics &diagnostics, const Finding &finding)
{
    return displayWidth(diagnostics.lineText(finding.line).substr(0, finding.begin)) + 1;
}

std::vector<ReportedFinding> reportedFindings(const Diagnostics &diagnostics)
{
    std::vector<ReportedFinding> reported;
    if (diagnostics.summary().instructions == 0)
        reported.push_back({1, 1, severityName(Severity::Warning), std::string(kEmptyProgramText)});
    for (const Finding &f : diagnostics.findings())
        reported.push_back({f.line, characterColumn(diagnostics, f), severityName(f.severity),
                            diagnostics.message(f)});
    return reported;
}

void writeFindingLines(std::ostream &out, std::string_view file, const Diagnostics &diagnostics)
{
    const std::string shownFile = terminalText(file);
    for (const ReportedFinding &f : reportedFindings(diagnostics))
        out << shownFile << ":" << f.line << ":" << f.column << ": " << f.kind << ": "
            << terminalText(f.message) << "\n";
}

void writeFindingsJson(JsonWriter &json, std::string_view file,
                       const std::optional<std::string> &error, const Diagnostics &diagnostics)
{
    json.beginObject();
    json.member("file", file);
    json.member("errore", error);
    if (!error) {
        json.member("riepilogo", summaryText(diagnostics));
        json.key("segnalazioni");
        json.beginArray();
        for (const ReportedFinding &f : reportedFindings(diagnostics)) {
            json.beginObject();
            json.member("riga", std::uint64_t{f.line});
            json.member("colonna", std::uint64_t{f.column});
            json.member("tipo", f.kind);
            json.member("messaggio", f.message);
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
}

} // namespace velmora
