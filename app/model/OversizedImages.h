#pragma once

#include <QStringList>

namespace app::model {

class QuorvelDocument;

// The artwork and foil masks of the document's elements whose headers declare more pixels than
// an image may have (toolbox::qt::images::kMostPixels), one line each naming the element, the
// image and its size, such as "Box: front artwork, 46000 x 46000 pixels". Such images are kept
// in the document, and saved with it, but never decoded. Reads the headers only. Document's
// thread.
QStringList oversizedImages(const QuorvelDocument &document);

} // namespace app::model
