#pragma once

// The function tables of the stand-in host's document, document-list and artboard suites.
namespace fake_illustrator {

const void *documentSuite();
const void *documentListSuite();
const void *artboardSuite();

} // namespace fake_illustrator
