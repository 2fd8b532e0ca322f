#include "cli/findingsreport.h"

namespace velmora {

std::size_t characterColumn(const Diagnostics &diagnostics, const Finding &finding)
{
    return displayWidth(diagnostics.lineText(finding.line).substr(0, finding.begin)) + 1;
}

void writeFindingLines(std::ostream &out, std::string_view file, const Diagnostics &diagnostics)
{
    const std::string shownFile = terminalText(file);
    for (const Finding &f : diagnostics.findings())
        out << shownFile << ":" << f.line << ":" << characterColumn(diagnostics, f) << ": "
            << severityName(f.severity) << ": " << terminalText(diagnostics.message(f)) << "\n";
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
        for (const Finding &f : diagnostics.findings()) {
            json.beginObject();
            json.member("riga", std::uint64_t{f.line});
            json.member("colonna", std::uint64_t{characterColumn(diagnostics, f)});
            json.member("tipo", severityName(f.severity));
            json.member("messaggio", diagnostics.message(f));
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
}

} // namespace velmora
