/* A silent audio source and a player that discards, both paced at 20 ms by
 * libre's timers on the stack thread. They stand in for the wave devices when
 * Windows reports none: a call then keeps its RTP flowing both ways, and
 * RFC 4733 digits (sent from the source's pace) still go out. */
#ifndef SIPUA_SILENT_AUDIO_H
#define SIPUA_SILENT_AUDIO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Registers both under the name "silence"; call on the stack thread after
 * baresip_init. */
int sipua_silent_audio_register(void);
void sipua_silent_audio_unregister(void);

#ifdef __cplusplus
}
#endif

#endif
