/* A GObject property described as data, and the one function that makes its GParamSpec: the
 * element's own properties and its camera settings are tables of these descriptions. */
#ifndef QUORIX_PARAM_SPEC_H
#define QUORIX_PARAM_SPEC_H

#include <gst/gst.h>

G_BEGIN_DECLS

typedef struct {
  const gchar* name;
  const gchar* nick;
  const gchar* blurb;
  /* G_TYPE_INT, G_TYPE_UINT, G_TYPE_BOOLEAN, an enum type or a boxed type. */
  GType (*type)(void);
  /* Range and default of a number; the default of a boolean (0 or 1) or an enum; unused for a
   * boxed type. */
  gint64 minimum;
  gint64 maximum;
  gint64 default_value;
  GParamFlags flags;
} QuorixParamDescription;

GParamSpec* quorix_param_spec_new(const QuorixParamDescription* description);

/* The fundamental types as functions, for the type field. */
GType quorix_int_type(void);
GType quorix_uint_type(void);
GType quorix_boolean_type(void);

G_END_DECLS

#endif /* QUORIX_PARAM_SPEC_H */
