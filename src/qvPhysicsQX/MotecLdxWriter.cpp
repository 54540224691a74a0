#include "qvPhysicsQX/MotecLdxWriter.h"

#include "qvCommonMinimal/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>

namespace qv {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string buildLdxText(const std::vector<int32_t>& lapTimesMs) {
    std::ostringstream text;
    // Default double formatting (6 significant digits) with a '.' whatever the user's locale.
    text.imbue(std::locale::classic());
    text << "<?xml version=\"1.0\"?>"
         << "<LDXFile Locale=\"English_Australia.1252\" DefaultLocale=\"C\" Version=\"1.6\">"
         << "<Layers>"
         << "<Layer LayerName=\"\">"
         << "<MarkerBlock>"
         << "<MarkerGroup Name=\"Beacons\">";
    // Microseconds from the start of the first lap; in 64 bits so laps past 35.8 minutes
    // don't wrap.
    double timeUs = 0.0;
    for (size_t i = 0; i + 1 < lapTimesMs.size(); ++i) {
        timeUs += static_cast<double>(int64_t{1000} * lapTimesMs[i]);
        text << "<Marker Version=\"100\" ClassName=\"BCN\" Name=\"" << i << ", id=" << 99
             << "\" Flags=\"13\" Time=\"" << timeUs << "\" />";
    }
    text << "</MarkerGroup>"
         << "</MarkerBlock>"
         << "</Layer>"
         << "</Layers>"
         << "</LDXFile>";
    return text.str();
}

bool writeLdx(const std::filesystem::path& path, const std::vector<int32_t>& lapTimesMs) {
    auto& log = getCategoryLogger(LogCategory::physics);
    const std::string text = buildLdxText(lapTimesMs);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        log->error("MoTeC ERROR: Could not open .ldx file: {}", std::strerror(errno));
        log->error("MoTeC ERROR: path : {}", path.string());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    int error = ok ? 0 : errno;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        log->error("MoTeC ERROR: Could not write .ldx file: {}", std::strerror(error));
        log->error("MoTeC ERROR: path : {}", path.string());
    }
    return ok;
}

}  // namespace qv
