#include "app/ui/ResourceTextureProvider.h"

#include "app/common/FileUtils.h"
#include "toolbox/qt/model/DataStore.h"

namespace app::ui {

ResourceTextureProvider::ResourceTextureProvider(
    toolbox::qt::model::DataStore *source, const QString &property)
    : m_source(source)
    , m_property(property)
{
    if (!source)
        return;
    m_textures = aux::sideImageNames();
    refresh();
    connect(source, &toolbox::qt::model::DataStore::dataPropertyChanged, this,
        [this](toolbox::qt::model::DataStore *, const QString &key) {
            if (key == m_property)
                refresh();
        });
}

void ResourceTextureProvider::setTextureIndex(int index)
{
    if (!m_source || index == m_index || index < 0 || index >= m_textures.size())
        return;
    m_index = index;
    m_source->set_dataProperty(m_property, m_textures[index]);
    emit textureIndexChanged();
}

void ResourceTextureProvider::refresh()
{
    m_index = m_textures.indexOf(m_source->get_dataProperty(m_property).toString());
    emit textureIndexChanged();
}

} // namespace app::ui
