-- Exports OV_FRAMES frames of a MIDI track that plays the plug-in at OV_PLUGIN into a float WAV
-- file in OV_SESSION_DIR/export, then rolls the same range in real time, printing what the host
-- reads of "Volume" and "Level" as it goes. The region holds a note every half second and, when
-- OV_PROGRAM_AT (seconds) is given, a program change to program 2 there. OV_VOLUME is "lane" (a
-- flat automation lane at 0.3 in Play) or "set" (the parameter set once to 0.3, no lane).
local plugin_path = os.getenv("OV_PLUGIN")
local session_dir = os.getenv("OV_SESSION_DIR")
local frames = tonumber(os.getenv("OV_FRAMES"))
local preset = os.getenv("OV_EXPORT_PRESET")
local volume_mode = os.getenv("OV_VOLUME")
local program_at = tonumber(os.getenv("OV_PROGRAM_AT") or "")
local rate = 48000
local name = "lane"

-- A Standard MIDI File of one track. The session's default tempo of 120 makes a beat half a
-- second, so the region is written in beats and the notes land on the export's half seconds.
local function vlq(n)
  local bytes = { string.char(n % 128) }
  n = n // 128
  while n > 0 do
    table.insert(bytes, 1, string.char(128 + n % 128))
    n = n // 128
  end
  return table.concat(bytes)
end
local function big_endian(n, width)
  local bytes = {}
  for i = width - 1, 0, -1 do bytes[#bytes + 1] = string.char((n >> (8 * i)) & 0xff) end
  return table.concat(bytes)
end

local ppqn = 480
local beats = frames * 2 // rate
local events = {}
for beat = 0, beats - 1 do
  events[#events + 1] = { beat * ppqn, 1, string.char(0x90, 60, 100) }
  events[#events + 1] = { beat * ppqn + ppqn * 4 // 5, 0, string.char(0x80, 60, 0) }
end
if program_at then
  events[#events + 1] = { math.floor(program_at * 2 * ppqn + 0.5), 0, string.char(0xC0, 2) }
end
-- Note-offs and the program change before a note-on at the same tick.
table.sort(events, function(a, b)
  if a[1] ~= b[1] then return a[1] < b[1] end
  return a[2] < b[2]
end)
local track = { vlq(0) .. "\255\81\3" .. big_endian(500000, 3) }
local now = 0
for _, event in ipairs(events) do
  track[#track + 1] = vlq(event[1] - now) .. event[3]
  now = event[1]
end
track[#track + 1] = vlq(beats * ppqn - now) .. "\255\47\0"
local body = table.concat(track)
local smf = "MThd" .. big_endian(6, 4) .. big_endian(0, 2) .. big_endian(1, 2) .. big_endian(ppqn, 2)
  .. "MTrk" .. big_endian(#body, 4) .. body

AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(session_dir, name, rate), "no session")
Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1), ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2),
  true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
  true, false)
Session:save_state("")
close_session()

-- Ardour's Lua cannot import a file or make a region, so the file goes into the session's MIDI
-- folder (named after the session's folder) and the saved state gets a source and a region on
-- the track's playlist; the session is then loaded again. Region times are in ticks of 1920 a beat.
local midi_folder = session_dir .. "/interchange/" .. session_dir:match("([^/]+)/*$") .. "/midifiles"
local file = assert(io.open(midi_folder .. "/notes.mid", "wb"))
file:write(smf)
file:close()
local state_path = session_dir .. "/" .. name .. ".ardour"
file = assert(io.open(state_path, "rb"))
local state = file:read("a")
file:close()
local replaced
state, replaced = state:gsub("<Sources/>",
  '<Sources><Source name="notes.mid" type="midi" flags="" id="900001" origin="" natural-position="b0"/></Sources>', 1)
assert(replaced == 1, "no sources in the saved state")
state, replaced = state:gsub('(<Playlist [^>]-type="midi"[^>]-)/>', function(playlist)
  return playlist .. '><Region name="notes" id="900002" type="midi" source-0="900001" master-source-0="900001"'
    .. ' start="b0" length="b' .. beats * 1920 .. '@b0"/></Playlist>'
end, 1)
assert(replaced == 1, "no MIDI playlist in the saved state")
file = assert(io.open(state_path, "wb"))
file:write(state)
file:close()

assert(load_session(session_dir, name), "the session does not load")
local route = Session:route_by_name("Synth")
assert(not route:isnil(), "no MIDI track")
local notes = 0
for region in route:to_track():playlist():region_list():iter() do
  notes = notes + ARDOUR.LuaAPI.note_list(region:to_midiregion():model()):size()
end
assert(notes == beats, "the region holds " .. notes .. " notes")

local found = nil
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.LXVST and p.path == plugin_path then found = p end
end
assert(found, "the plug-in is not in Ardour's list")
local proc = ARDOUR.LuaAPI.new_plugin(Session, found.unique_id, ARDOUR.PluginType.LXVST, "")
assert(not proc:isnil(), "the plug-in could not be made")
assert(route:add_processor_by_index(proc, 0, nil, true), "the plug-in could not be added")
local plugin = proc:to_insert():plugin(0)
local index = {}
for i = 0, plugin:parameter_count() - 1 do index[plugin:parameter_label(i)] = i end
local volume, level = index["Volume"], index["Level"]
assert(volume and level, "no Volume or Level parameter")

if volume_mode == "lane" then
  local list, points = ARDOUR.LuaAPI.plugin_automation(proc, volume)
  assert(not list:isnil(), "no automation list")
  points:add(Temporal.timepos_t(0), 0.3, false, false)
  points:add(Temporal.timepos_t(frames), 0.3, false, false)
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, volume), false)
  control:set_automation_state(ARDOUR.AutoState.Play)
else
  ARDOUR.LuaAPI.set_processor_param(proc, volume, 0.3)
end

local export = Session:simple_export()
export:set_name("lane")
export:set_folder(session_dir .. "/export")
export:set_range(0, frames)
assert(export:set_preset(preset), "no export preset")
assert(export:run_export(), "the export failed")
print("OV_EXPORT_DONE")

-- The export blocks this thread; the real-time roll lets the host's reads be watched while the
-- notes sound.
Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local polls = 0
repeat
  ARDOUR.LuaAPI.usleep(100000)
  polls = polls + 1
  local at = Session:transport_sample()
  print(string.format("OV_ROLL %d %.4f %.4f", at, ARDOUR.LuaAPI.get_processor_param(proc, volume),
    ARDOUR.LuaAPI.get_processor_param(proc, level)))
until at >= frames or polls > 10 * frames // rate + 20
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
print("OV_ROLL_DONE")

-- Ardour frees the routes when the session closes: a Lua reference kept past that is read
-- after it is freed.
route, proc, plugin, export = nil, nil, nil, nil
collectgarbage()
close_session()
