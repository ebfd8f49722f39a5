// plindra-cli render FILE.skn|CHAR.cmx -o OUT.png|OUT.bmp|OUT.webp|-: the program's scene with the skin, or every
// skin of a character's suit, in it (RenderScene.h), posed by a skill when asked,
// drawn headless by the 3-D layer and written as an image.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "character/Tones.h"
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/PictureOutput.h"
#include "cli/RenderScene.h"
#include "cli/Report.h"
#include "cli/SkillPlayback.h"
#include "image/AnimatedWebp.h"
#include "scene/SkinMesh.h"
#include "skin/SaveFile.h"
#include "rm/Device.h"
#include "rm/ErrorText.h"
#include "scene/DefaultScene.h"
#include "scene/DeviceAndScene.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// A hundred turns: more says nothing a float angle can still show.
constexpr double kMaxDegrees = 36000;
constexpr long kMaxFrames = 100000;
// --fit: the share of the picture the skin's box may take along each side.
constexpr float kFitShare = 0.8f;

// Renders one input to one output, or to a folder of frames. The options are checked before the
// device exists, so a usage error costs no loading; then come the scene, the skill, the check of
// outputs against inputs, and the drawing. Frame sequences return early, and the rest is the
// single picture with its optional timing. o is taken by value because its fit flag is changed on
// the way.
void Render(RenderOptions o, const SkillOptions& s, bool allFrames, std::optional<float> quality) {
    const PictureSize size = ReadPictureSize("--size", o.size, scene::kMinViewSide, rm::Device::kMaxSide);
    // With --all-frames the output is a folder, whatever its name ends in, so a folder called
    // "x.webp" does not select the animation.
    const bool webp = !allFrames && character::EndsWithIgnoringCase(o.output, ".webp");
    if ((allFrames || webp) && s.skill.empty())
        throw CLI::ValidationError(allFrames ? "--all-frames" : "--output", "a skill's frames need --skill NAME");
    if (allFrames) RefuseStandardOutput("--output", o.output, "--all-frames writes a picture for each frame into a folder");
    if (quality && !webp) throw CLI::ValidationError("--quality", "only a .webp output takes a quality");
    PictureFormat format = PictureFormat::Png;
    // A given --format decides alone, without a look at the name. Otherwise FormatOfName fills
    // format in from the extension and returns false for one it does not know. Standard output has
    // no extension and keeps the PNG default.
    if (!o.format.empty())
        format = o.format == "bmp" ? PictureFormat::Bmp : PictureFormat::Png;
    else if (!allFrames && !webp && !IsStandardOutput(o.output) && !FormatOfName(o.output, &format))
        throw CLI::ValidationError("--output", "\"" + o.output + "\" must end in .png, .bmp or .webp, or give --format");

    HeadlessProgram program(size, o.depth);
    // Remembered here because o.fit is switched off below when a skill is given, to keep
    // BuildRenderScene from aiming at the unposed figure.
    const bool fit = o.fit;
    // With a skill the camera is aimed at the figure as the first picture poses it.
    if (!s.skill.empty()) o.fit = false;
    const BuiltScene built = BuildRenderScene(o, program);
    const state::AppState& app = program.App();
    const scene::View view{app.device, app.viewport};

    std::optional<FoundSkill> found;
    // found stays empty without --skill, and every later use of the clip depends on it being set.
    if (!s.skill.empty()) found = FindSkillOrFail(s.skill, s.anim, o.path, skel::AdultSkeleton);
    // Every file the pictures are made of, the skin's own bitmap found beside it too.
    std::vector<CommandInput> inputs{{o.path}, {o.texture}, {o.backdrop}};
    for (const std::string& path : built.read) inputs.push_back({path});
    if (found) {
        inputs.push_back({found->skillFile});
        inputs.push_back({found->dataFile});
    }
    // Checked before any drawing. With --all-frames the real file names are not known yet, so each
    // is checked in the loop just before its write.
    if (!allFrames && !IsStandardOutput(o.output)) RefuseOutputOverInput("--output", o.output, inputs);

    std::vector<skin::SkinRecord*> records;
    for (const Shown& skin : built.shown) records.push_back(skin.record);
    // Puts the figure at timeMs: PoseRecords works on the records, and UploadVertices then carries
    // each record to its mesh. Without the upload the next draw would still show the previous
    // pose. Call it only when found is set, since it dereferences it.
    const auto poseAt = [&](double timeMs) {
        PoseRecords(found->clip, timeMs, s.moving, records);
        for (const Shown& skin : built.shown)
            if (!scene::UploadVertices(*skin.mesh, *skin.record)) throw CLI::RuntimeError(1);
    };
    // Draws the scene as last posed. The result stays in the device, where app.device->Image()
    // picks it up until the next draw.
    const auto draw = [&] {
        if (const scene::Outcome drawn = scene::DrawFrame(*app.scene, view); drawn.Failed())
            Fail("", "Rendering failed.", rm::ErrorText(drawn.result));
    };
    // The pose has to come before FitCamera, so that the camera is aimed at the posed figure. A
    // sequence starts at time 0 and ignores the chosen time. The camera is fitted once and not
    // again for later frames, so it holds still while the figure moves.
    if (found) {
        poseAt(allFrames || webp ? 0.0 : ChosenTimeMs(s));
        if (fit) FitCamera(app, built.shown);
    }

    if (allFrames || webp) {
        const int frames = anim::SkillFrameCount(found->clip);
        std::vector<QImage> pictures;
        std::error_code ec;
        // create_directories returns false for a folder that already exists, which would look like
        // a failure, hence the is_directory test first. The error_code overloads report through ec
        // instead of throwing.
        if (allFrames && !fs::is_directory(o.output, ec) && !fs::create_directories(o.output, ec))
            Fail(o.output, "Cannot make the folder", ec.message());
        for (int f = 0; f < frames; ++f) {
            // Computed from the frame number rather than added up, so rounding errors do not build
            // up over a long skill.
            poseAt(f * anim::kFrameMs);
            draw();
            if (webp) {
                // copy() makes a deep copy. A plain QImage copy could share its pixels with the
                // device's picture, which the next draw overwrites, and the frames would then all
                // look alike. They are all held in memory until the encoding after the loop.
                pictures.push_back(app.device->Image().copy());
                continue;
            }
            char number[32];
            // Pads to four digits so that names sort in frame order: frame 7 gives "-0007.", and
            // the extension is appended after the dot. From frame 10000 on the number simply grows
            // longer, which the buffer has room for.
            std::snprintf(number, sizeof number, "-%04d.", f);
            // The name comes from the skill as it was found, not from the option's text: a skill
            // named "walk" gives "walk-0007.png" for frame 7.
            const std::string name =
                (fs::path(o.output) / (found->skill.name + number + (format == PictureFormat::Bmp ? "bmp" : "png"))).string();
            RefuseOutputOverInput("--output", name, inputs);
            WritePicture(app.device->Image(), name, format);
        }
        if (webp) {
            std::string why;
            // A WebP frame lasts a whole number of milliseconds, so the step is rounded: a
            // thirtieth of a second, 33.33 ms, would be stored as 33.
            const std::vector<std::uint8_t> bytes =
                image::EncodeAnimatedWebp(pictures, static_cast<int>(std::lround(anim::kFrameMs)), quality, &why);
            if (bytes.empty()) Fail(o.output, "Cannot encode the animation", why);
            if (const skin::SaveOutcome saved = skin::SaveFileAtomically(
                    o.output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
                !saved)
                Fail(o.output, "Cannot write the animation", saved.reason);
        }
        return;
    }

    // Without --frames the scene is drawn once and no rate is printed.
    const int frames = o.frames > 0 ? o.frames : 1;
    // Loading, the first pose and the encoding stay outside the measured time; only the loop below
    // counts.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        // Timing a skill: every frame poses, skins and draws, stepping a thirtieth of a second.
        if (found && i > 0) poseAt(ChosenTimeMs(s) + i * anim::kFrameMs);
        draw();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Goes to stderr because the picture itself may be going to standard output. 100 frames in 2.5
    // seconds print 40.0, and the test on seconds avoids a division by zero when the clock has not
    // advanced.
    if (o.frames > 0) std::fprintf(stderr, "frames per second: %.1f\n", seconds > 0 ? frames / seconds : 0.0);
    // The loop has left the figure at its last step: with 4 frames, three steps past the chosen
    // time. Without a skill nothing moved between the draws, so the last one already shows the
    // right picture.
    if (found && frames > 1) {
        poseAt(ChosenTimeMs(s));  // the picture shows the frame asked for
        draw();
    }

    WritePicture(app.device->Image(), o.output, format);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    // The option targets are shared pointers because parsing and the callback happen after this
    // function has returned. CLI11 keeps references to the targets, and the copies captured by the
    // callback keep them alive.
    auto o = std::make_shared<RenderOptions>();
    auto per = std::make_shared<PerInput>();
    auto skill = std::make_shared<SkillOptions>();
    auto allFrames = std::make_shared<bool>(false);
    // Empty means that the option was not given, which lets Render refuse --quality for an output
    // that takes none; a default number could not show that.
    auto quality = std::make_shared<std::optional<float>>();
    CLI::App* sub = app.add_subcommand("render", "Render the skin in the default scene and write the picture");
    AddPerInputOptions(sub, *per, "FILE", "The skin file (- reads it from standard input), or a character file (*.cmx, *.cmx.bcf): every skin of its suit");
    sub->add_option("--suit", o->suit, "Of a character file: the suit to wear (default: the first)");
    sub->add_option("--tone", o->tone, "Of a character file: the skin tone of the textures")
        ->check(CLI::IsMember({"lgt", "med", "drk"}))
        ->capture_default_str();
    sub->add_option("--skeleton", o->skeleton,
                    "Place on the skeleton of this character file (*.cmx, *.cmx.bcf) instead of the built-in one");
    sub->add_option("-o,--output", o->output,
                    "The picture to write: a .png or .bmp file, - for standard output, a folder DIR/ (PNG unless "
                    "--format bmp), an animated .webp of the skill, or with --all-frames the folder for its frames")
        ->required();
    AddSkillOptions(*sub, *skill);
    sub->add_flag("--all-frames", *allFrames, "Write every frame of the skill as a numbered picture into the folder -o");
    sub->add_option("--quality", *quality, "Lossy .webp at this quality, 0 to 100 (default: lossless)")
        ->check(CLI::Range(0.0f, 100.0f));
    sub->add_option("--format", o->format, "png or bmp (default: by the output's name; png for -)")
        ->check(CLI::IsMember({"png", "bmp"}));
    // The help quotes the same two limits that Render passes to ReadPictureSize. The text is only
    // parsed there, so a bad size is refused when the command runs.
    sub->add_option("--size", o->size, "Picture size WxH, each side from " + std::to_string(scene::kMinViewSide) + " to " +
                        std::to_string(rm::Device::kMaxSide))
        ->capture_default_str();
    sub->add_option("--texture", o->texture,
                    "Texture bitmap (default: the bitmap the skin names, beside it or on the search path)");
    sub->add_flag("--child", o->child, "Place on the child skeleton instead of the adult one");
    sub->add_option("--yaw", o->yaw, "Turn the skin about the vertical axis, degrees")->check(FiniteNumber(kMaxDegrees));
    sub->add_option("--pitch", o->pitch, "Turn the skin about the horizontal axis, degrees")
        ->check(FiniteNumber(kMaxDegrees));
    sub->add_option("--fill", o->fill, "Fill mode")
        ->check(CLI::IsMember({"points", "wireframe", "solid"}))
        ->capture_default_str();
    sub->add_option("--shade", o->shade, "Shade mode")
        ->check(CLI::IsMember({"flat", "gouraud", "phong"}))
        ->capture_default_str();
    sub->add_flag("--unlit", o->unlit, "Draw without lighting (texture times vertex colour)");
    sub->add_option("--frames", o->frames, "Render N frames and print the frame rate on stderr")
        ->check(CountUpTo(kMaxFrames));
    sub->add_flag("--fit", o->fit, "Aim the camera at the skin and move it along its axis until the skin fills about 80% of the picture");
    sub->add_flag("--no-marker", o->noMarker, "Leave out the light's camera marker");
    sub->add_flag("-v,--verbose", o->verbose, "Say on stderr which texture is drawn");
    sub->add_flag("--box", o->box, "Show the skin's bounding box, as the program's bounding-box toggle does");
    // Taken from kLightKinds, so a kind added to that table is accepted here without a second list
    // to maintain.
    std::vector<std::string> kinds;
    for (const auto& k : kLightKinds) kinds.emplace_back(k.first);
    sub->add_option("--light", o->lights, "Add a light as the Lights menu does, 3 units in front of the camera "
                                          "(repeatable)")
        ->check(CLI::IsMember(kinds));
    sub->add_option("--color-model", o->colorModel, "Colour model of the device")
        ->check(CLI::IsMember({"mono", "rgb"}))
        ->capture_default_str();
    sub->add_flag("--dither", o->dither, "Dither the device's colours");
    sub->add_option("--filter", o->filter, "Texture filtering")
        ->check(CLI::IsMember({"nearest", "bilinear"}))
        ->capture_default_str();
    sub->add_option("--depth", o->depth,
                    "The display's bits per pixel the device is set up for: 16 gives 32 shades, 1 gives 4, "
                    "24 and 32 give 256")
        ->check(WholeNumberAmong({1, 16, 24, 32}))
        ->capture_default_str();
    sub->add_option("--select", o->select,
                    "Colour the vertices as the bone selector does: a bone of the skin shows red, all shows the "
                    "bone colours, none the texture untinted")
        ->capture_default_str();
    sub->add_option("--backdrop", o->backdrop, "The scene's background bitmap (default: talvex.bmp on the search path)");
    sub->callback([o, per, skill, allFrames, quality] {
        // Handled apart from RunPerInput because -o names a folder for the frames of one figure
        // here, not a place for one picture per input. Two inputs could also produce the same
        // frame names, as these are made from the skill's name.
        if (*allFrames) {
            if (per->inputs.size() > 1)
                throw CLI::ValidationError("--all-frames", "writes the frames of one input; give one");
            RenderOptions one = *o;
            one.path = per->inputs.front();
            Render(one, *skill, true, *quality);
            return;
        }
        // RunPerInput receives two functions: one supplies the picture's extension, PNG unless
        // --format bmp, and the other renders one input to the output name it is handed.
        RunPerInput(*per, o->output, "rendering",
                    [o](const std::string&) { return std::string(o->format == "bmp" ? ".bmp" : ".png"); },
                    [o, skill, quality](const std::string& input, const std::string& output) {
                        // Each input works on its own copy, so the path and output set for one do
                        // not carry over into the shared options or the next input.
                        RenderOptions one = *o;
                        one.path = input;
                        one.output = output;
                        Render(one, *skill, false, *quality);
                    });
    });
}

}  // namespace cli
