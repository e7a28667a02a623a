/*
 * The exports of QZRandomMapFuncs.dll, by ordinal, as an X-macro list for C
 * and C++ alike, for hosts that look them up with GetProcAddress:
 * X(ordinal, name, argumentBytes, bufferCount), where bufferCount counts the
 * leading arguments that are addresses. Hosts look an export up by its
 * decorated name, QZ_DECORATED_NAME(name, argumentBytes): "QZGenRandom@28".
 *
 * This list is the one place the exports are named: the DLLs' .def files,
 * the table in README-hosts.txt and the tests' tables are all written from
 * it. It compiles as C89 and later and as C++98 and later.
 */
#ifndef QZ_EXPORT_NAMES_H
#define QZ_EXPORT_NAMES_H

#define QZ_EXPORT_LIST(X)             \
  X(1, QZDrawPic3D, 24, 1)            \
  X(2, QZGenRandom, 28, 3)            \
  X(3, QZInvertHeightMap, 28, 3)      \
  X(4, QZMoveSeaLevel, 20, 2)         \
  X(5, QZProcessAfterLoad, 20, 2)     \
  X(6, QZProcessAfterLoadBMP, 28, 3)  \
  X(7, QZSwapRows, 12, 1)

#define QZ_DECORATED_NAME(name, argumentBytes) #name "@" #argumentBytes

#ifdef __cplusplus
/*
 * qz::exportName::QZGenRandom is "QZGenRandom@28", and so on: constexpr
 * from C++11 on (MSVC reports its language mode in _MSVC_LANG), a plain
 * constant before. Either way a namespace-scope constant, one per
 * translation unit.
 */
#if defined(_MSVC_LANG)
#define QZ_EXPORT_NAMES_CPLUSPLUS _MSVC_LANG
#else
#define QZ_EXPORT_NAMES_CPLUSPLUS __cplusplus
#endif
#if QZ_EXPORT_NAMES_CPLUSPLUS >= 201103L
#define QZ_EXPORT_NAME_CONSTANT(ordinal, name, argumentBytes, bufferCount) \
  constexpr const char* name = QZ_DECORATED_NAME(name, argumentBytes);
#else
#define QZ_EXPORT_NAME_CONSTANT(ordinal, name, argumentBytes, bufferCount) \
  const char* const name = QZ_DECORATED_NAME(name, argumentBytes);
#endif
namespace qz {
namespace exportName {
QZ_EXPORT_LIST(QZ_EXPORT_NAME_CONSTANT)
}  /* namespace exportName */
}  /* namespace qz */
#undef QZ_EXPORT_NAME_CONSTANT
#undef QZ_EXPORT_NAMES_CPLUSPLUS
#endif

#endif /* QZ_EXPORT_NAMES_H */
