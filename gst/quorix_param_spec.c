/*
 * Builds a GParamSpec from a description, choosing the spec by its type and casting the gint64
 * range and default to it. The type functions give tables a way to name a GType.
 */
#include "quorix_param_spec.h"

GParamSpec* quorix_param_spec_new(const QuorixParamDescription* d) {
  /* Calling the function resolves the type, which registers an enum type on its first use. */
  const GType type = d->type();
  if (type == G_TYPE_INT)
    return g_param_spec_int(d->name, d->nick, d->blurb, (gint)d->minimum, (gint)d->maximum,
                            (gint)d->default_value, d->flags);
  if (type == G_TYPE_UINT)
    return g_param_spec_uint(d->name, d->nick, d->blurb, (guint)d->minimum, (guint)d->maximum,
                             (guint)d->default_value, d->flags);
  if (type == G_TYPE_BOOLEAN)
    return g_param_spec_boolean(d->name, d->nick, d->blurb, d->default_value != 0, d->flags);
  if (G_TYPE_IS_ENUM(type))
    return g_param_spec_enum(d->name, d->nick, d->blurb, type, (gint)d->default_value, d->flags);
  /* Any other type becomes a boxed spec, and the range and default are ignored. */
  return g_param_spec_boxed(d->name, d->nick, d->blurb, type, d->flags);
}

GType quorix_int_type(void) {
  return G_TYPE_INT;
}

GType quorix_uint_type(void) {
  return G_TYPE_UINT;
}

GType quorix_boolean_type(void) {
  return G_TYPE_BOOLEAN;
}
