#pragma once
// The Animation panel, a dock under the view: the skills found for the selected skin (or the first skin of
// the scene when none is selected; in character files
// and archives beside it, and in a folder the user chooses once and the settings keep), play and pause
// (Space), a frame slider and counter, single frames (comma, period), speed, loop, in place or moving,
// whether stopping keeps the frame, and a strip with the skill's events. Playing poses every skin of the
// scene from its own skeleton and warps; it never marks a skin modified, and pausing lets the frame loop
// sleep.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDockWidget>
#include <QElapsedTimer>

#include "anim/Playback.h"
#include "anim/SkillEvents.h"
#include "app/Session.h"
#include "doc/SkillLibrary.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

namespace app {

class EventStrip;

// The settings key of the skills folder.
inline constexpr const char* kSkillsFolderKey = "animation/skillsFolder";
inline constexpr const char* kAnimationTitle = "Animation";

// The skills folder the settings keep, as the folders searched after those beside a skin (none unset).
[[nodiscard]] std::vector<std::string> SkillFolders();

class AnimationPanel : public QDockWidget {
    Q_OBJECT
public:
    // changed: the picture must be drawn again (the frame loop's NoteChange).
    AnimationPanel(Session& session, QWidget* parent, std::function<void()> changed);

    // Lists the skills for the selected (else the first) skin's file and the skills folder; the skill chosen stays chosen
    // when it is still there. Stops playing first.
    void FindSkills();
    // A frame loop pass: the clock moves on by the real time since the last pass while playing, and the
    // figure is posed. True when the figure moved (the loop then draws and keeps running).
    bool Advance();

    void TogglePlay();
    // Pauses, and moves count frames on (or back).
    void Step(int count);
    // Stops: the skins go back to their rest pose unless "Keep frame" is checked.
    void Stop();

    [[nodiscard]] const anim::Playback& Clock() const { return clock_; }
    [[nodiscard]] QComboBox* Skills() const { return skills_; }
    [[nodiscard]] QSlider* Slider() const { return slider_; }
    [[nodiscard]] QLabel* Counter() const { return counter_; }
    [[nodiscard]] QToolButton* PlayButton() const { return play_; }
    [[nodiscard]] QComboBox* Speed() const { return speed_; }
    [[nodiscard]] QCheckBox* LoopBox() const { return loop_; }
    [[nodiscard]] QCheckBox* MovingBox() const { return moving_; }
    [[nodiscard]] QCheckBox* KeepFrameBox() const { return keep_; }
    [[nodiscard]] const std::vector<anim::SkillEvent>& Events() const { return events_; }
    // Why the chosen skill could not be played, or empty.
    [[nodiscard]] const std::string& Problem() const { return problem_; }

private:
    void ChooseSkill(int index);
    void ChooseFolder();
    // Poses the skins at the clock's time and shows its frame on the slider and counter.
    void ShowFrame();
    void ShowControls();

    Session& session_;
    std::function<void()> changed_;
    QComboBox* skills_;
    QToolButton* play_;
    QSlider* slider_;
    QLabel* counter_;
    QComboBox* speed_;
    QCheckBox* loop_;
    QCheckBox* moving_;
    QCheckBox* keep_;
    QLabel* status_;
    EventStrip* strip_;
    std::vector<doc::SkillListing> listing_;
    std::optional<doc::LoadedSkill> loaded_;
    std::vector<anim::SkillEvent> events_;
    anim::Playback clock_;
    QElapsedTimer wall_;
    std::string problem_;
    bool posed_ = false;  // the skins show a skill's frame, not their rest pose
};

// Every skin of the scene posed as pose says, each from its own skeleton (warps kept); false when an upload
// failed.
bool PoseSceneSkins(scene::Stage& stage, const anim::LocalPose& pose);
// Every skin of the scene back at its rest placement (as the editor places it); false when an upload failed.
bool RestSceneSkins(scene::Stage& stage);

}  // namespace app
