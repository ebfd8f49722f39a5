#pragma once
// Skin files dropped on a window: the drag is taken only when it carries a local .skn file, and each
// such file goes to the opener.
#include <functional>
#include <string>
#include <vector>

#include <QObject>

class QMimeData;
class QWidget;

namespace app {

// The local .skn files among the dropped data's URLs, in order (the extension in any case).
[[nodiscard]] std::vector<std::string> DroppedSkins(const QMimeData& data);

class SkinDropTarget : public QObject {
public:
    // Makes window accept drops; open runs for each dropped skin file.
    SkinDropTarget(QWidget& window, std::function<void(const std::string&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> open_;
};

}  // namespace app
