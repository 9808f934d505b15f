#pragma once

// The function tables of the stand-in host's XML and entry suites.
namespace fake_illustrator {

const void *xmlDocumentSuite();
const void *xmlNodeSuite();
const void *xmlNodeListSuite();
const void *xmlNamedNodeMapSuite();
const void *xmlElementSuite();
const void *entrySuite();

} // namespace fake_illustrator
