#include "qvPhysicsQX/MotecLdWriter.h"
#include "qvPhysicsQX/MotecLdxWriter.h"

#include "support/PythonOracle.h"
#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace qv {
namespace {

bool hasPython() { return std::system("command -v python3 > /dev/null 2>&1") == 0; }

CarData testCar(const std::string& screenName, float totalMass) {
    CarData car;
    car.mutable_general()->set_screenname(screenName);
    car.mutable_general()->set_totalmass(totalMass);
    return car;
}

MotecChannel channel(std::string name, std::string unit, int32_t frequency, std::vector<float> samples) {
    MotecChannel result;
    result.name = std::move(name);
    result.unit = std::move(unit);
    result.frequency = frequency;
    result.samples = std::move(samples);
    return result;
}

// A text field of the file read back as the bytes up to its first zero.
std::string textAt(const std::string& file, size_t offset, size_t size) {
    const std::string field = file.substr(offset, size);
    return field.substr(0, field.find('\0'));
}

// A reader written from the file layout alone: prints every field it checks as name=value.
const char* const kLdReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
def u16(o): return struct.unpack_from('<H', data, o)[0]
def i16(o): return struct.unpack_from('<h', data, o)[0]
def u32(o): return struct.unpack_from('<I', data, o)[0]
def text(o, n):
    field = data[o:o + n]
    end = field.index(b'\0')  # a text field always keeps a closing zero
    assert not any(field[end:]), 'bytes after the text at %d' % o
    return field[:end].decode('ascii')
def zeros(o, n): return all(b == 0 for b in data[o:o + n])
out = []
out.append('size=%d' % len(data))
out.append('pointers=%d %d %d %d %d' % (u32(0), u32(4), u32(8), u32(12), u32(36)))
out.append('pointer_gaps_zero=%s' % (zeros(16, 20) and zeros(40, 24)))
h = u32(0)
out.append('header=%d %d %d %s %d %d %d' % (u16(h), u32(h + 2), u32(h + 6), text(h + 10, 8), u16(h + 18), u16(h + 20), u32(h + 22)))
out.append('date=%s time=%s' % (text(h + 30, 32), text(h + 62, 32)))
out.append('header_venue=%s' % text(h + 286, 64))
out.append('header_tail=%d %d' % (u32(h + 1438), u16(h + 1580)))
out.append('header_gaps_zero=%s' % (zeros(h + 94, 192) and zeros(h + 350, 1088) and zeros(h + 1442, 138) and zeros(h + 1582, 116)))
event = u32(36)
venue = u32(event + 1152)
vehicle = u32(venue + 1098)
out.append('blocks=%d %d %d' % (vehicle, venue, event))
out.append('vehicle=%s mass=%d' % (text(vehicle, 64), u16(vehicle + 192)))
out.append('venue=%s event=%s' % (text(venue, 64), text(event, 64)))
at = u32(8)
previous = 0
while at:
    assert u32(at) == previous, 'broken back link at %d' % at
    count = u32(at + 12)
    first = u32(at + 8)
    samples = struct.unpack_from('<%df' % count, data, first)
    out.append('channel@%d prev=%d next=%d data=%d count=%d number=%d type=%d %d rate=%d %d %d %d %d name=%s short=%s unit=%s samples=%s' % (
        at, u32(at), u32(at + 4), first, count, u16(at + 16), u16(at + 18), u16(at + 20), u16(at + 22),
        i16(at + 24), i16(at + 26), i16(at + 28), i16(at + 30), text(at + 32, 32), text(at + 64, 8),
        text(at + 72, 12), ','.join('%g' % s for s in samples)))
    previous = at
    at = u32(at + 4)
print('\n'.join(out))
)PY";

TEST(MotecLdWriter, TwoChannelFileReadsBackWithAnIndependentReader) {
    if (!hasPython()) GTEST_SKIP() << "python3 is not available";
    MotecLdWriter writer(testCar("Test car", 1250.7f), "Test venue");
    writer.addChannel(channel("SPEED", "m/s", 60, {1.5f, 2.5f, -3.25f}));
    writer.addChannel(channel("RPMS", "1/min", 100, {1000, 2000, 3000, 4000, 5000}));
    writer.setWriteTime(1000000000);  // 2001-09-09 01:46:40 UTC

    test::TempFolder folder;
    {
        test::ScopedEnv tz("TZ", "UTC");
        tzset();
        ASSERT_TRUE(writer.write(folder / "log.ld"));
    }
    tzset();

    const std::string expected =
        "size=11616\n"
        "pointers=64 0 11336 11584 8180\n"
        "pointer_gaps_zero=True\n"
        "header=1 1000000 8004 ADL 420 44464 2\n"
        "date=09/09/2001 time=01:46:40\n"
        "header_venue=Test venue\n"
        "header_tail=819620 99\n"
        "header_gaps_zero=True\n"
        "blocks=1762 5078 8180\n"
        "vehicle=Test car mass=1250\n"
        "venue=Test venue event=Test venue\n"
        "channel@11336 prev=0 next=11460 data=11584 count=3 number=12001 type=7 4 rate=60 0 1 1 0 "
        "name=SPEED short= unit=m/s samples=1.5,2.5,-3.25\n"
        "channel@11460 prev=11336 next=0 data=11596 count=5 number=12002 type=7 4 rate=100 0 1 1 0 "
        "name=RPMS short= unit=1/min samples=1000,2000,3000,4000,5000\n";
    EXPECT_EQ(test::runPython(kLdReader, folder / "log.ld"), expected);
}

TEST(MotecLdWriter, TextFieldsAreCutToTheirLengths) {
    const std::string venue70(70, 'v');
    const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    struct Case {
        const char* what;
        std::string screenName;
        std::string expectedVehicle;
    };
    const Case cases[] = {
        {"plain name kept", "Racer", "Racer"},
        {"long name cut to 63 bytes", std::string(70, 'c'), std::string(63, 'c')},
        {"a byte above 127 leaves the name out", "Caf\xc3\xa9 car", ""},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MotecLdWriter writer(testCar(c.screenName, 0.0f), venue70);
        writer.addChannel(channel(name40, "kilometres", 20, {1.0f}));
        ASSERT_TRUE(writer.write(folder / "cut.ld"));
        const std::string file = test::readFile(folder / "cut.ld");
        ASSERT_EQ(file.size(), 11336u + 124u + 4u);
        EXPECT_EQ(textAt(file, 1762, 64), c.expectedVehicle);
        EXPECT_EQ(textAt(file, 64 + 286, 64), venue70.substr(0, 63));
        EXPECT_EQ(textAt(file, 5078, 64), venue70.substr(0, 63));
        EXPECT_EQ(textAt(file, 8180, 64), venue70.substr(0, 63));
        EXPECT_EQ(textAt(file, 11336 + 32, 32), name40.substr(0, 31));
        EXPECT_EQ(textAt(file, 11336 + 72, 12), "kilomet");
    }
}

TEST(MotecLdWriter, UnopenableFileLogsThreeLinesAndWritesNothing) {
    test::TempFolder folder;
    const auto path = folder / "missing" / "log.ld";
    MotecLdWriter writer(testCar("Car", 1000.0f), "empty");
    writer.addChannel(channel("SPEED", "m/s", 60, {1.0f}));

    test::CapturedLog log;
    EXPECT_FALSE(writer.write(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto lines = log.messagesOf("physics");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second, "MoTeC ERROR: Could not open .ld file");
    EXPECT_EQ(lines[1].second, "MoTeC ERROR: errno: " + std::to_string(ENOENT));
    EXPECT_EQ(lines[2].second, "MoTeC ERROR: path : " + path.string());
}

TEST(MotecLdWriter, FailedWriteIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
    MotecLdWriter writer(testCar("Car", 1000.0f), "empty");
    writer.addChannel(channel("SPEED", "m/s", 60, std::vector<float>(10000, 1.0f)));

    test::CapturedLog log;
    EXPECT_FALSE(writer.write("/dev/full"));
    const auto lines = log.messagesOf("physics");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].second, "MoTeC ERROR: Could not write .ld file: " + std::string(std::strerror(ENOSPC)));
}

TEST(MotecLdWriter, ChannelsBeyondTheChannelNumberRangeAreRefused) {
    test::TempFolder folder;
    MotecLdWriter writer(testCar("Car", 1000.0f), "empty");
    for (size_t k = 0; k <= MotecLdWriter::kMaxChannels; ++k) writer.addChannel(channel("C", "..", 20, {}));

    test::CapturedLog log;
    EXPECT_FALSE(writer.write(folder / "many.ld"));
    EXPECT_FALSE(std::filesystem::exists(folder / "many.ld"));
    EXPECT_EQ(log.messagesOf("physics").size(), 1u);
}

const std::string kLdxHead =
    "<?xml version=\"1.0\"?><LDXFile Locale=\"English_Australia.1252\" DefaultLocale=\"C\" Version=\"1.6\">"
    "<Layers><Layer LayerName=\"\"><MarkerBlock><MarkerGroup Name=\"Beacons\">";
const std::string kLdxTail = "</MarkerGroup></MarkerBlock></Layer></Layers></LDXFile>";

std::string marker(int index, const std::string& time) {
    return "<Marker Version=\"100\" ClassName=\"BCN\" Name=\"" + std::to_string(index) +
           ", id=99\" Flags=\"13\" Time=\"" + time + "\" />";
}

TEST(MotecLdxWriter, MarkersStandAtTheLapBoundaries) {
    struct Case {
        const char* what;
        std::vector<int32_t> laps;
        std::string markers;
    };
    const Case cases[] = {
        {"one lap has no boundary", {90000}, ""},
        {"three laps, two markers", {90000, 91500, 89000}, marker(0, "9e+07") + marker(1, "1.815e+08")},
        {"six significant digits", {83456, 7778567, 1}, marker(0, "8.3456e+07") + marker(1, "7.86202e+09")},
        {"laps over 35.8 minutes don't wrap", {2200000, 3000000, 1}, marker(0, "2.2e+09") + marker(1, "5.2e+09")},
        {"short times in fixed notation", {1, 2, 3}, marker(0, "1000") + marker(1, "3000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(buildLdxText(c.laps), kLdxHead + c.markers + kLdxTail);
    }
}

TEST(MotecLdxWriter, FileIsWellFormedXmlOnOneLine) {
    if (!hasPython()) GTEST_SKIP() << "python3 is not available";
    test::TempFolder folder;
    ASSERT_TRUE(writeLdx(folder / "log.ldx", {90000, 91500, 89000}));
    EXPECT_EQ(test::readFile(folder / "log.ldx").find('\n'), std::string::npos);

    const char* const reader = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, root.get('Version'))
for m in root.iter('Marker'):
    print(m.get('Name'), m.get('ClassName'), m.get('Flags'), float(m.get('Time')))
)PY";
    EXPECT_EQ(test::runPython(reader, folder / "log.ldx"),
              "LDXFile 1.6\n"
              "0, id=99 BCN 13 90000000.0\n"
              "1, id=99 BCN 13 181500000.0\n");
}

TEST(MotecLdxWriter, UnopenableFileIsReported) {
    test::TempFolder folder;
    test::CapturedLog log;
    EXPECT_FALSE(writeLdx(folder / "missing" / "log.ldx", {1000, 2000}));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    ASSERT_FALSE(log.messagesOf("physics").empty());
    EXPECT_EQ(log.messagesOf("physics")[0].second, "MoTeC ERROR: Could not open .ldx file: " + std::string(std::strerror(ENOENT)));
}

}  // namespace
}  // namespace qv
