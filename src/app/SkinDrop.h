#pragma once
// Files dropped on a window: the drag is taken when the taker says its local files will do (skins,
// warp files, bitmaps), and they go to the opener together.
#include <functional>
#include <string>
#include <vector>

#include <QObject>

class QMimeData;
class QWidget;

namespace app {

// The local .skn and .bmf files among the dropped data's URLs, in order (the extension in any case).
[[nodiscard]] std::vector<std::string> DroppedSkins(const QMimeData& data);
// The local files of any type the program opens (skins, .wrp, .bmp), in order.
[[nodiscard]] std::vector<std::string> DroppedFiles(const QMimeData& data);

class SkinDropTarget : public QObject {
public:
    using Files = std::vector<std::string>;
    // Makes window accept drops; takes says whether the files (never empty) are wanted, open gets them.
    SkinDropTarget(QWidget& window, std::function<bool(const Files&)> takes, std::function<void(const Files&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] Files Wanted(const QMimeData* data) const;

    std::function<bool(const Files&)> takes_;
    std::function<void(const Files&)> open_;
};

}  // namespace app
