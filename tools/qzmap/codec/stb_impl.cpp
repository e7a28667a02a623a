// The one translation unit that holds stb's image reader and writer.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read and written by the store (store/)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>
