#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/paths.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> SIZES = {"1600x1000", "1050x640"};

// Runs corvane-screens to the end; its output when it fails. `home`, when given, is the home
// folder the file dialogs open in: a short one, as a user's is, whatever folder the test runs in.
std::string run_renderer(const QStringList& arguments, QString* output = nullptr, const fs::path& home = {}) {
    QProcess renderer;
    renderer.setProcessChannelMode(QProcess::MergedChannels);
    if (!home.empty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        renderer.setProcessEnvironment(environment);
    }
    renderer.start(QStringLiteral(CORVANE_SCREENS_EXE), arguments);
    if (!renderer.waitForFinished(15 * 60 * 1000)) return "the renderer did not finish";
    const QString text = QString::fromLocal8Bit(renderer.readAll());
    if (output != nullptr) *output = text;
    if (renderer.exitStatus() != QProcess::NormalExit || renderer.exitCode() != 0)
        return "the renderer failed (" + std::to_string(renderer.exitCode()) + "):\n" + text.toStdString();
    return {};
}

std::vector<std::string> scene_names() {
    QString listed;
    EXPECT_EQ(run_renderer({QStringLiteral("--list")}, &listed), "");
    std::vector<std::string> names;
    for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.push_back(line.trimmed().toStdString());
    return names;
}

// The sample payload with empty lists: no scanner rows, no sectors, no holdings.
Json empty_payload() {
    Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
    payload["scanner_results"] = Json::array();
    payload["sectors"] = Json::array();
    payload["portfolio"]["holdings"] = Json::array();
    return payload;
}

// The sample payload with texts far longer than usual: sector names, the user's name, the market.
Json long_text_payload() {
    Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
    const std::string sector = "Semiconductors, Semiconductor Equipment and Electronic Components Manufacturing";
    int index = 0;
    for (Json& item : payload["sectors"]) item["name"] = sector + " " + std::to_string(++index);
    for (Json& row : payload["scanner_results"]) row["sector"] = sector;
    payload["user_name"] = "Maximiliana Alexandrovna Konstantinopoulou-Wetherington";
    payload["market"]["name"] = "All US Listed";
    return payload;
}

// The table and list cells of one picture's widget list whose text does not show whole, and on
// the dashboards (the scenes shown in the main window) every table column that is not wholly
// in view: a dashboard's table never hides a column off to the side.
std::vector<std::string> cell_problems(const std::string& where, const Json& widgets) {
    std::vector<std::string> problems;
    const bool dashboard = !widgets.empty() && widgets[0].value("class", std::string()) == "corvane::CorvaneMainWindow";
    for (const Json& widget : widgets) {
        const std::string name =
            widget.at("class").get<std::string>() + " \"" + widget.at("object_name").get<std::string>() + "\"";
        for (const Json& cell : widget.value("cells", Json::array())) {
            if (cell.at("fits").get<bool>()) continue;
            problems.push_back(where + ": " + name + " cell " + std::to_string(cell.at("row").get<int>()) + "," +
                               std::to_string(cell.at("column").get<int>()) + " \"" +
                               cell.at("text").get<std::string>().substr(0, 40) +
                               "\": " + cell.value("problem", std::string()));
        }
        if (!dashboard || !widget.contains("columns_out_of_view")) continue;
        std::string columns;
        for (const Json& column : widget.at("columns_out_of_view")) columns += " " + std::to_string(column.get<int>());
        problems.push_back(where + ": " + name + " hides columns" + columns + " to the side");
    }
    return problems;
}

// The payload a run renders: the bundled sample, or one written into `dir`.
fs::path payload_file(const std::string& name, const fs::path& dir) {
    if (name == "sample") return bundled_data_path("vorncore.sample.json");
    const fs::path path = dir / (name + ".json");
    write_json_atomic(path, name == "empty" ? empty_payload() : long_text_payload());
    return path;
}

// Every registered screen, dialog and open card, at the large and the smallest window size, on
// the sample payload and on awkward ones: no text may need more room than it has. One test per
// payload, so CTest runs them side by side.
class ClippedText : public ::testing::TestWithParam<std::string> {};

TEST_P(ClippedText, NoRenderedTextIsClippedAtEitherSize) {
    const std::string payload_name = GetParam();
    const std::vector<std::string> scenes = scene_names();
    ASSERT_FALSE(scenes.empty());
    test::TempDir dir;
    const fs::path out = dir / "out";
    const fs::path home = dir / "home";
    fs::create_directories(out);
    fs::create_directories(home);
    ASSERT_EQ(run_renderer({QStringLiteral("--out"), QString::fromStdString(out.string()), QStringLiteral("--payload"),
                            QString::fromStdString(payload_file(payload_name, dir.path()).string())},
                           nullptr, home),
              "");

    std::vector<std::string> clipped;
    for (const std::string& scene : scenes) {
        for (const std::string& size : SIZES) {
            const std::string stem = scene + "-" + size;
            ASSERT_TRUE(fs::exists(out / (stem + ".png"))) << payload_name << ": " << stem;
            const Json widgets = read_json_file(out / (stem + ".json"));
            ASSERT_TRUE(widgets.is_array() && !widgets.empty()) << stem;
            for (std::string& problem : cell_problems(payload_name + " " + stem, widgets))
                clipped.push_back(std::move(problem));
            for (const Json& widget : widgets) {
                if (widget.at("fits").get<bool>()) continue;
                clipped.push_back(payload_name + " " + stem + ": " + widget.at("class").get<std::string>() + " \"" +
                                  widget.at("object_name").get<std::string>() + "\" \"" +
                                  widget.at("text").get<std::string>().substr(0, 60) +
                                  "\": " + widget.value("problem", std::string()));
            }
        }
    }
    std::string report;
    for (const std::string& line : clipped) report += "\n  " + line;
    EXPECT_TRUE(clipped.empty()) << clipped.size() << " clipped texts:" << report;
}

INSTANTIATE_TEST_SUITE_P(Payloads, ClippedText, ::testing::Values("sample", "empty", "long"),
                         [](const ::testing::TestParamInfo<std::string>& payload) { return payload.param; });

TEST(ScreenRenderer, RefusesWrongArguments) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("--out")},
          QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--size"), QStringLiteral("big")}}) {
        QProcess renderer;
        renderer.start(QStringLiteral(CORVANE_SCREENS_EXE), arguments);
        ASSERT_TRUE(renderer.waitForFinished(60000));
        EXPECT_EQ(renderer.exitCode(), 2) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
}  // namespace corvane
