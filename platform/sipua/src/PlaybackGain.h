/* The playback gain: an audio filter on the receive path of every call that
 * scales the decoded samples by the gain in decibels. */
#ifndef SIPUA_PLAYBACK_GAIN_H
#define SIPUA_PLAYBACK_GAIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Stack thread, after baresip_init. */
void sipua_playback_gain_register(void);
void sipua_playback_gain_unregister(void);
/* Any thread; the filter picks it up with the next frame. */
void sipua_playback_gain_set(float db);

#ifdef __cplusplus
}
#endif

#endif
