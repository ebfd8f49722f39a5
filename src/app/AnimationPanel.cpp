/*
 * Lists skills, loads the chosen one and poses the scene's skins with it as a clock runs.
 * ChooseSkill fills loaded_ and points the clock at its clip; from then on Advance, Step, the
 * slider and the Play button move the clock and go through ShowFrame, which poses the skins,
 * updates the slider and counter and asks for a redraw. posed_ records that the skins have left
 * their rest placement, and Stop uses it to put them back. FindSkills and ChooseSkill begin with
 * Stop, so the old skill's pose is gone before another is loaded, unless the frame is kept.
 */
#include "app/AnimationPanel.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "anim/PosedFigure.h"
#include "rm/Frame.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "skin/VertexSkinning.h"

namespace app {

// The events of the skill as ticks along the slider's length, each with its time and text as a tip.
class EventStrip : public QWidget {
public:
    explicit EventStrip(QWidget* parent) : QWidget(parent) { setMinimumHeight(12); }
    // Only the pointer is kept, so the list must outlive the strip's use of it; the panel passes
    // its own events_ and calls Show again after changing it.
    void Show(const std::vector<anim::SkillEvent>* events, double durationMs) {
        events_ = events;
        durationMs_ = durationMs;
        QString tip;
        if (events_)
            for (const anim::SkillEvent& e : *events_)
                tip += QString("%1 ms %2: %3\n").arg(e.timeMs).arg(QString::fromStdString(e.boneName),
                                                                    QString::fromStdString(anim::DescribeEvent(e)));
        setToolTip(tip.trimmed());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        if (!events_ || !(durationMs_ > 0)) return;
        p.setPen(QPen(palette().highlight().color(), 2));
        for (const anim::SkillEvent& e : *events_) {
            // On a strip 101 pixels wide, an event at 500 ms of 1000 lands on x = 50; one after
            // the end is drawn at the right edge.
            const int x = static_cast<int>((width() - 1) * std::clamp(e.timeMs / durationMs_, 0.0, 1.0));
            p.drawLine(x, 1, x, height() - 2);
        }
    }

private:
    const std::vector<anim::SkillEvent>* events_ = nullptr;
    double durationMs_ = 0;
};

namespace {

constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 1.5, 2.0};
// An index into kSpeeds, whose order the speed box shares: entry 2 is 1.0.
constexpr int kNormalSpeed = 2;

// Calls visit(mesh, record) for every skin shown on the stage, in the order they were opened.
template <class Visit>
bool EachSkin(const scene::Stage& stage, Visit&& visit) {
    // Combining with &= rather than && lets the remaining skins be placed after one upload has
    // failed.
    bool ok = true;
    for (scene::ShownSkin* shown : stage.skins) ok &= visit(shown->Mesh(), shown->Record());
    return ok;
}

// The file of the selected skin, else of the first skin of the scene; empty when there is none.
std::string OpenedSkinPath(scene::Stage& stage) {
    if (const scene::ShownSkin* picked = scene::PickedSkin(stage)) return picked->Record().skinPath;
    return stage.skins.empty() ? std::string() : stage.skins.front()->Record().skinPath;
}

}  // namespace

std::vector<std::string> SkillFolders() {
    const QString folder = QSettings().value(kSkillsFolderKey).toString();
    if (folder.isEmpty()) return {};
    return {folder.toStdString()};
}

bool PoseSceneSkins(scene::Stage& stage, const anim::LocalPose& pose) {
    if (!stage.app.scene) return true;
    return EachSkin(stage, [&](rm::Mesh& mesh, skin::SkinRecord& record) {
        // A record that carries no skeleton is posed on the adult one. RootHeight must be given
        // that same rest skeleton, as its lowest toe sets the height.
        const skel::Skeleton& rest = record.skeleton ? *record.skeleton : skel::AdultSkeleton;
        const skel::Skeleton posed = anim::PoseSkeleton(rest, pose, anim::RootHeight(rest));
        anim::PoseSkin(record, posed);
        return scene::UploadVertices(mesh, record);
    });
}

bool RestSceneSkins(scene::Stage& stage) {
    if (!stage.app.scene) return true;
    return EachSkin(stage, [](rm::Mesh& mesh, skin::SkinRecord& record) {
        // Undoes a pose by computing the vertices afresh from the record's own skeleton, which
        // PoseSkin leaves unchanged.
        skin::SkinVertices(record, skin::SkinUsesTranslations(record));
        return scene::UploadVertices(mesh, record);
    });
}

AnimationPanel::AnimationPanel(Session& session, QWidget* parent, std::function<void()> changed)
    : QDockWidget(kAnimationTitle, parent), session_(session), changed_(std::move(changed)) {
    setObjectName("AnimationPanel");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* top = new QHBoxLayout;
    skills_ = new QComboBox(body);
    skills_->setMinimumContentsLength(16);
    skills_->setToolTip("The skills found for the selected skin");
    play_ = new QToolButton(body);
    play_->setText("Play");
    play_->setToolTip("Play or pause (Space)");
    slider_ = new QSlider(Qt::Horizontal, body);
    slider_->setToolTip("The frame shown (comma and period step one frame)");
    counter_ = new QLabel("No skill", body);
    counter_->setMinimumWidth(counter_->fontMetrics().horizontalAdvance("Frame 0000 / 0000"));
    top->addWidget(skills_);
    top->addWidget(play_);
    top->addWidget(slider_, 1);
    top->addWidget(counter_);
    rows->addLayout(top);
    strip_ = new EventStrip(body);
    rows->addWidget(strip_);
    auto* bottom = new QHBoxLayout;
    speed_ = new QComboBox(body);
    for (const double s : kSpeeds) speed_->addItem(QString("%1x").arg(s));
    speed_->setCurrentIndex(kNormalSpeed);
    speed_->setToolTip("Playing speed");
    loop_ = new QCheckBox("Loop", body);
    loop_->setChecked(true);
    moving_ = new QCheckBox("Moving", body);
    moving_->setToolTip("A moving skill goes forward as it plays; otherwise it plays in place");
    keep_ = new QCheckBox("Keep frame", body);
    keep_->setToolTip("Stopping keeps the frame shown; otherwise the skins go back to their rest pose");
    auto* folder = new QPushButton("Skills Folder...", body);
    folder->setToolTip("A folder whose character files and archives hold more skills");
    auto* stop = new QToolButton(body);
    stop->setText("Stop");
    status_ = new QLabel(body);
    bottom->addWidget(new QLabel("Speed", body));
    bottom->addWidget(speed_);
    bottom->addWidget(loop_);
    bottom->addWidget(moving_);
    bottom->addWidget(keep_);
    bottom->addWidget(stop);
    bottom->addWidget(folder);
    bottom->addWidget(status_, 1);
    rows->addLayout(bottom);
    setWidget(body);

    // The signals are connected only after the boxes have their starting values, so setting those
    // runs no handler.
    connect(skills_, &QComboBox::currentIndexChanged, this, [this](int index) { ChooseSkill(index); });
    connect(play_, &QToolButton::clicked, this, [this] { TogglePlay(); });
    connect(stop, &QToolButton::clicked, this, [this] { Stop(); });
    connect(slider_, &QSlider::valueChanged, this, [this](int frame) {
        if (!loaded_ || frame == clock_.Frame()) return;
        clock_.Seek(frame);
        ShowFrame();
    });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Qt sends -1 when a box has no current item, which is no index into kSpeeds.
        if (index >= 0) clock_.SetSpeed(kSpeeds[static_cast<std::size_t>(index)]);
    });
    connect(loop_, &QCheckBox::toggled, this, [this](bool on) { clock_.SetLoop(on); });
    connect(moving_, &QCheckBox::toggled, this, [this](bool on) {
        clock_.SetMoving(on);
        // Skins at rest must stay there, so the new setting is shown at once only when a frame is
        // already on them.
        if (posed_) ShowFrame();
    });
    connect(folder, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    ShowControls();
}

void AnimationPanel::FindSkills() {
    Stop();
    const std::string current = loaded_ ? loaded_->skill.name : std::string();
    const std::string opened = OpenedSkinPath(session_.workspace.stage);
    listing_ = doc::ListSkills(doc::SkillFiles(opened, SkillFolders()), nullptr);
    // Clearing and filling the box would otherwise emit currentIndexChanged and load a skill
    // midway; ChooseSkill is called once by hand at the end.
    const QSignalBlocker quiet(skills_);
    skills_->clear();
    int keep = 0;
    for (std::size_t i = 0; i < listing_.size(); ++i) {
        skills_->addItem(QString::fromStdString(listing_[i].name), QString::fromStdString(listing_[i].file));
        // When several listings have this name the last one wins, as keep is overwritten; with no
        // match entry 0 is chosen.
        if (listing_[i].name == current) keep = static_cast<int>(i);
    }
    loaded_.reset();
    clock_.SetClip(nullptr);
    if (!listing_.empty()) {
        skills_->setCurrentIndex(keep);
        ChooseSkill(keep);
    } else {
        status_->setText(opened.empty() ? "Open a skin to find its skills" : "No skills beside the skin");
        ShowControls();
    }
}

void AnimationPanel::ChooseSkill(int index) {
    Stop();
    loaded_.reset();
    clock_.SetClip(nullptr);
    events_.clear();
    problem_.clear();
    if (index >= 0 && static_cast<std::size_t>(index) < listing_.size()) {
        const std::string opened = OpenedSkinPath(session_.workspace.stage);
        const doc::SkillListing& l = listing_[static_cast<std::size_t>(index)];
        // The skill is bound to the adult skeleton whichever skin is open: the pose is stored by
        // standard bone row, so each skin can apply it to its own skeleton. With no skin open, the
        // skill's own file stands in for the skin's path.
        doc::SkillLoad load = doc::LoadSkill(l.file, l.name, opened.empty() ? l.file : opened, skel::AdultSkeleton);
        if (load.skill) {
            loaded_ = std::move(load.skill);
            // Taken only after the move: the clock needs the address of the clip inside loaded_,
            // as load ends with this block.
            clock_.SetClip(&loaded_->clip);
            events_ = anim::ListEvents(loaded_->skill);
        } else {
            problem_ = load.refusal;
        }
    }
    status_->setText(QString::fromStdString(problem_));
    ShowControls();
}

void AnimationPanel::ChooseFolder() {
    QSettings settings;
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Skills Folder", settings.value(kSkillsFolderKey).toString());
    if (folder.isEmpty()) return;
    settings.setValue(kSkillsFolderKey, folder);
    FindSkills();
}

bool AnimationPanel::Advance() {
    if (!clock_.Playing()) return false;
    const double ms = static_cast<double>(wall_.restart());
    // A pass may fall between frames: at 30 frames a second, passes 10 ms apart mostly find the
    // same one. When the clock has stopped during this call the code goes on, so the ending frame
    // is still posed.
    if (!clock_.Advance(ms) && clock_.Playing()) return true;  // the same frame: keep the loop running
    ShowFrame();
    if (!clock_.Playing()) ShowControls();  // a skill that does not loop came to its end
    return true;
}

void AnimationPanel::TogglePlay() {
    if (!loaded_) return;
    clock_.TogglePlay();
    // Without this, a pause of 10 s would be added to the clock by the next Advance.
    wall_.restart();
    if (clock_.Playing()) ShowFrame();
    ShowControls();
    if (changed_) changed_();
}

void AnimationPanel::Step(int count) {
    if (!loaded_) return;
    clock_.Step(count);
    ShowFrame();
    ShowControls();
}

void AnimationPanel::Stop() {
    clock_.Pause();
    if (posed_ && !keep_->isChecked()) {
        RestSceneSkins(session_.workspace.stage);
        posed_ = false;
        if (changed_) changed_();
    }
    // With Keep frame checked the clock stays put as well, so the slider and counter still match
    // the frame on the skins.
    if (loaded_ && !keep_->isChecked()) clock_.Seek(0);
    ShowControls();
}

void AnimationPanel::ShowFrame() {
    if (!loaded_) return;
    if (!PoseSceneSkins(session_.workspace.stage, clock_.Pose())) status_->setText("Failed to show the frame");
    // Set even when an upload failed, since other skins may already have moved and Stop must put
    // them back.
    posed_ = true;
    {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(clock_.Frame());
    }
    counter_->setText(QString::fromStdString(clock_.CounterText()));
    if (changed_) changed_();
}

void AnimationPanel::ShowControls() {
    const bool ready = loaded_.has_value();
    play_->setEnabled(ready);
    slider_->setEnabled(ready);
    play_->setText(clock_.Playing() ? "Pause" : "Play");
    {
        // setRange pulls the slider's value into the new range and would emit valueChanged: a
        // slider at 40 cut to 0..29 would go to 29 and make the handler seek the clock there.
        const QSignalBlocker quiet(slider_);
        slider_->setRange(0, std::max(0, clock_.FrameCount() - 1));
        slider_->setValue(clock_.Frame());
    }
    counter_->setText(QString::fromStdString(clock_.CounterText()));
    strip_->Show(ready ? &events_ : nullptr, ready ? loaded_->clip.durationMs : 0);
}

}  // namespace app
