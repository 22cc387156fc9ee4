// corvane-screens --out DIR [--payload FILE] [--size WxH]... [--scenes NAME,...]
//                 [--scale-to PX] [--list]
// Renders every registered screen, dialog and open card offscreen to "{scene}-{W}x{H}.png",
// with the list of its visible widgets (and whether each text fits) beside it as ".json".
// Without --size it renders at 1600x1000 and at the window's minimum size 1050x640; each size
// runs in its own process, on a screen of that size.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corvane_pro/application.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/button_hover_animator.h"
#include "render_context.h"
#include "scene_renderer.h"

namespace fs = std::filesystem;
using namespace corvane;
using namespace corvane::screens;

namespace {

// An empty scenes set means that every scene is rendered, and a scale_to of 0 means that pictures
// keep their size. After a successful parse, sizes holds at least one entry, and out is empty only
// when list is set.
struct Arguments {
    fs::path out;
    fs::path payload;
    std::vector<QSize> sizes;
    std::set<std::string> scenes;
    int scale_to = 0;
    bool list = false;
};

constexpr const char* USAGE =
    "usage: corvane-screens --out DIR [--payload FILE] [--size WxH]... [--scenes NAME,...] [--scale-to PX] [--list]\n";

// Splits at the first x, so "1600x1000" gives 1600 and 1000. Text without an x, a side that does
// not start with a number, a number too large for int and a side below 200 all give no value,
// which parse turns into a usage error.
std::optional<QSize> parse_size(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    try {
        const int width = std::stoi(text.substr(0, x));
        const int height = std::stoi(text.substr(x + 1));
        if (width < 200 || height < 200) return std::nullopt;
        return QSize(width, height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A flag that needs a value but comes last fails its has_value test, falls through to the final
// branch and is rejected just like an unknown flag. Repeated --size and --scenes flags add up,
// while a repeated --out or --payload replaces the earlier one.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool has_value = i + 1 < argc;
        if (flag == "--list") {
            arguments.list = true;
        } else if (flag == "--out" && has_value) {
            arguments.out = argv[++i];
        } else if (flag == "--payload" && has_value) {
            arguments.payload = argv[++i];
        } else if (flag == "--size" && has_value) {
            const auto size = parse_size(argv[++i]);
            if (!size) return std::nullopt;
            arguments.sizes.push_back(*size);
        } else if (flag == "--scenes" && has_value) {
            std::string names = argv[++i];
            for (std::size_t start = 0; start <= names.size();) {
                // Clamping a missing comma to the text's length makes the last name end there. For
                // "a,,b" the loop inserts "a", skips the empty name at 2, inserts "b" and stops
                // because start is then 5, past the length of 4.
                const std::size_t comma = std::min(names.find(',', start), names.size());
                if (comma > start) arguments.scenes.insert(names.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (flag == "--scale-to" && has_value) {
            // Text that is not a number becomes 0, the same as leaving the flag out.
            arguments.scale_to = std::atoi(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    if (!arguments.list && arguments.out.empty()) return std::nullopt;
    // Two default sizes mean that a run without --size takes the path with one process per size.
    if (arguments.sizes.empty()) arguments.sizes = {QSize(1600, 1000), QSize(1050, 640)};
    return arguments;
}

// Each size gets a process of its own, because the offscreen screen's size is fixed at start.
int render_each_size(int argc, char** argv, const Arguments& arguments) {
    // The children get every argument except the sizes. A --size left in here would add to the one
    // appended below, so the child would see two sizes and start processes again instead of
    // rendering.
    QStringList base;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--size") {
            ++i;
            continue;
        }
        base << QString::fromLocal8Bit(argv[i]);
    }
    int status = 0;
    for (QSize size : arguments.sizes) {
        const QStringList one =
            base + QStringList{QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())};
        // Blocks until the child ends, so sizes are rendered one after another. The result is
        // negative when the child could not start or crashed, and that becomes exit status 1.
        const int code = QProcess::execute(QCoreApplication::applicationFilePath(), one);
        // A later success does not clear an earlier failure; with several failures the last code
        // is kept.
        if (code != 0) status = code < 0 ? 1 : code;
    }
    return status;
}

// The offscreen platform reports every window feature it lacks (opacity, raising, grabbing);
// those notes say nothing about the pictures.
void quiet_platform_notes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A private per-user folder and an offscreen screen of exactly the rendered size.
void prepare_environment(const fs::path& home, QSize size) {
    fs::create_directories(home);
    // Only the per-user data folder moves: font configuration and caches stay the machine's.
    for (const char* name : {"XDG_DATA_HOME", "LOCALAPPDATA"})
        qputenv(name, QByteArray::fromStdString((home / "data").string()));
    // With 96 dpi and a pixel ratio of 1, one logical pixel is one picture pixel, so a 1050x640
    // window gives 1050x640 pixels.
    QJsonObject screen{{"name", "corvane-screens"},
                       {"x", 0},
                       {"y", 0},
                       {"width", size.width()},
                       {"height", size.height()},
                       {"logicalDpi", 96},
                       {"logicalBaseDpi", 96},
                       {"dpr", 1}};
    const QJsonObject configuration{{"screens", QJsonArray{screen}}, {"windowFrameMargins", false}};
    const fs::path file = home / "screen.json";
    write_text_atomic(file, QJsonDocument(configuration).toJson().toStdString());
    // Qt reads this variable when the GUI application is constructed, so it has to be set, and the
    // file written, before that.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(file.string()));
}

// Expects one size and uses the first. The order matters: environment, message handler,
// application, then the render context, and the private folder is removed last, once everything
// that may use it is gone.
int render_one_size(int argc, char** argv, const Arguments& arguments) {
    const QSize size = arguments.sizes.front();
    fs::create_directories(arguments.out);
    const fs::path out = fs::absolute(arguments.out);
    const fs::path payload =
        arguments.payload.empty() ? bundled_data_path("vorncore.sample.json") : fs::absolute(arguments.payload);
    // The process id keeps runs that overlap in time out of each other's folders.
    const fs::path home =
        fs::temp_directory_path() / ("corvane-screens-" + std::to_string(QCoreApplication::applicationPid()));
    prepare_environment(home, size);

    qInstallMessageHandler(quiet_platform_notes);
    // Declared outside the block because the crash presenter keeps a reference to it for as long
    // as the application lives.
    int status = 0;
    {
        // The enclosing block destroys the application before the folder is deleted below.
        CorvaneApplication application(argc, argv);
        apply_application_identity(application);
        application.setStyleSheet(APP_STYLESHEET);
        application.setWindowIcon(application_icon());
        application.installEventFilter(new ButtonHoverAnimator(&application));
        // Reports a crash box as a line on stderr and a failed status, since nobody could close a
        // box on an offscreen screen.
        CrashHandler::set_box_presenter([&status](const QString&, const QString& text) {
            std::fprintf(stderr, "corvane-screens: %s\n", qPrintable(text));
            status = 1;
        });
        try {
            // Lives inside the try block, so its main window is destroyed before the application.
            // If it throws, no scene is rendered and the outer handler reports the error.
            RenderContext context(payload, size);
            for (const Scene& scene : scene_table()) {
                if (!arguments.scenes.empty() && !arguments.scenes.count(scene.name)) continue;
                try {
                    const SceneResult result = render_scene(scene, context, {out, arguments.scale_to});
                    const std::string stem = scene_file_stem(scene.name, size);
                    if (arguments.scale_to > 0)
                        std::printf("%s: picture written\n", stem.c_str());
                    else
                        std::printf("%s: %d widgets, %d not fitting%s%s\n", stem.c_str(), result.widgets,
                                    result.misfits, result.misfits > 0 ? "; first: " : "",
                                    result.first_problem.c_str());
                } catch (const std::exception& error) {
                    // A failing scene marks the run as failed, but the loop goes on, so the
                    // remaining scenes still get their pictures.
                    std::fprintf(stderr, "corvane-screens: %s: %s\n", scene.name.c_str(), error.what());
                    status = 1;
                }
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "corvane-screens: %s\n", error.what());
            status = 1;
        }
    }
    std::error_code ignored;
    // The error_code form does not throw, so a folder that cannot be removed leaves the exit
    // status as the rendering set it.
    fs::remove_all(home, ignored);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (arguments->list) {
        for (const Scene& scene : scene_table()) std::printf("%s\n", scene.name.c_str());
        return 0;
    }
    if (arguments->sizes.size() > 1) {
        // This process draws nothing itself, so a core application is enough; applicationFilePath
        // needs one to exist before the children can be started.
        QCoreApplication application(argc, argv);
        return render_each_size(argc, argv, *arguments);
    }
    return render_one_size(argc, argv, *arguments);
}
