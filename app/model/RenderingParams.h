#pragma once

#include "toolbox/qt/model/DataStore.h"

namespace app::model {

// The settings last used to render the scene into an image, kept so the render dialog opens
// with them again. Saved with the project, never recorded for undo (the metadata above them
// is silent). Owned by the metadata; GUI thread.
class RenderingParams : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE set_width NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE set_height NOTIFY heightChanged)
    Q_PROPERTY(int passes READ passes WRITE set_passes NOTIFY passesChanged)
    Q_PROPERTY(bool transparentBackground READ transparentBackground WRITE set_transparentBackground
            NOTIFY transparentBackgroundChanged)
    Q_PROPERTY(bool saveToClipboard READ saveToClipboard WRITE set_saveToClipboard NOTIFY
            saveToClipboardChanged)
    Q_PROPERTY(bool saveToFile READ saveToFile WRITE set_saveToFile NOTIFY saveToFileChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE set_fileName NOTIFY fileNameChanged)

public:
    Q_INVOKABLE explicit RenderingParams(toolbox::qt::model::Document *doc);
    ~RenderingParams() override;

    // Output size in pixels; 0 until the user has chosen one.
    int width() const;
    void set_width(int width);
    int height() const;
    void set_height(int height);
    int passes() const;
    void set_passes(int passes);
    bool transparentBackground() const;
    void set_transparentBackground(bool transparent);
    bool saveToClipboard() const;
    void set_saveToClipboard(bool save);
    bool saveToFile() const;
    void set_saveToFile(bool save);
    QString fileName() const;
    void set_fileName(const QString &fileName);

signals:
    void widthChanged();
    void heightChanged();
    void passesChanged();
    void transparentBackgroundChanged();
    void saveToClipboardChanged();
    void saveToFileChanged();
    void fileNameChanged();
};

using RenderingParamsPtr = std::shared_ptr<RenderingParams>;
using RenderingParamsConstPtr = std::shared_ptr<const RenderingParams>;

} // namespace app::model
