#include "windows/widgets/shownname.h"

namespace velmora {

QString shownName(const std::string &name)
{
    if (name.size() <= kShownNameBytes)
        return QString::fromStdString(name);
    std::size_t cut = kShownNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(cut)) + u'\u2026';
}

} // namespace velmora
