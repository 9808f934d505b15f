// The one translation unit that holds tinygltf's implementation. Images are embedded as PNG
// bytes that the exporter encodes itself, so the stb codecs are left out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
